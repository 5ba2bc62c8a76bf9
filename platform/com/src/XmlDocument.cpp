// The XML DOM document (com/XmlDom.h) over pugixml.
//
// The document owns the parsed tree; every node, list and attribute map
// handed out keeps the tree alive through a shared pointer, so a node may
// outlive the document object that made it.
#include "com/XmlDom.h"
#include "com/internal/ComClasses.h"
#include "core/Codec.h"

#include <pugixml.hpp>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace plat {
namespace {

// Offers a pugixml tree through the XML DOM interfaces. Document parses text into a tree held by
// shared pointer. Its children come out as a NodeList, whose items are ElementNode objects, and an
// element's attributes as an AttributeMap of AttributeNode objects. pugixml's node and attribute
// handles own nothing and point into the tree, so each wrapper that stores handles also carries a
// Tree. ComObject supplies the reference counts, and TreeNode the answers that elements and the
// document share. A failed load is kept as a ParseFailure and handed out by copy in a ParseError.
typedef std::shared_ptr<pugi::xml_document> Tree;

// Reference counting shared by the classes below.
template <class Interface>
class ComObject : public Interface {
public:
    ULONG AddRef() override { return ++_references; }
    ULONG Release() override {
        ULONG left = --_references;
        if (left == 0) delete this;
        return left;
    }
    // Virtual because Release deletes through the ComObject type; without it the derived class's
    // members, such as its Tree, would not be destroyed.
    virtual ~ComObject() = default;

protected:
    // Answers for IUnknown and the one id the class passes as its own. On success the caller owns
    // the added reference; on an unknown id its pointer is cleared.
    HRESULT Hand(REFIID iid, REFIID own, void** object) {
        if (!object) return E_POINTER;
        if (iid == IID_IUnknown || iid == own) {
            *object = static_cast<Interface*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }

private:
    // Starts at one, so an object fresh from `new` can be handed to the caller without AddRef.
    std::atomic<ULONG> _references{1};
};

// The list, map and parse-error objects are handed out directly by their getters; these ids serve
// for QueryInterface on them and have to differ from each other.
const IID kListIid = {0x5645D004, 0x4C58, 0x4D4C, {0x86, 0x04, 0x56, 0x45, 0x4C, 0x4D, 0x4F, 0x52}};
const IID kMapIid = {0x5645D005, 0x4C58, 0x4D4C, {0x86, 0x05, 0x56, 0x45, 0x4C, 0x4D, 0x4F, 0x52}};
const IID kErrorIid = {0x5645D006, 0x4C58, 0x4D4C, {0x86, 0x06, 0x56, 0x45, 0x4C, 0x4D, 0x4F, 0x52}};

// The caller receives a new BSTR and has to free it with SysFreeString.
HRESULT PutText(BSTR* out, const std::string& utf8) {
    if (!out) return E_POINTER;
    *out = AllocBstr(FromUtf8(utf8));
    return *out ? S_OK : E_OUTOFMEMORY;
}

bool IsText(pugi::xml_node node) { return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata; }

// The texts below `top` in document order. Walked without recursion: the
// documents come from USB drives, and one nested a hundred thousand levels
// deep would otherwise use up the stack.
void CollectText(pugi::xml_node top, std::string& out) {
    if (IsText(top)) {
        out += top.value();
        return;
    }
    pugi::xml_node node = top.first_child();
    while (node) {
        if (IsText(node)) out += node.value();
        // Depth first: children come before siblings. For <a>x<b>y</b>z</a> the walk visits x, b,
        // y, climbs back to b, and goes on to z, which gives "xyz".
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node != top && !node.next_sibling()) node = node.parent();
        // The climb ends at `top` when nothing is left below it. Without this test the walk would
        // go on to the siblings of `top` and collect text that is not its own.
        if (node == top) break;
        node = node.next_sibling();
    }
}

std::string NodeName(pugi::xml_node node) {
    switch (node.type()) {
    case pugi::node_pcdata: return "#text";
    case pugi::node_cdata: return "#cdata-section";
    case pugi::node_comment: return "#comment";
    case pugi::node_document: return "#document";
    // Elements, processing instructions and the declaration carry names of their own.
    default: return node.name();
    }
}

class AttributeNode final : public ComObject<IXMLDOMNode> {
public:
    AttributeNode(Tree tree, pugi::xml_attribute attribute) : _tree(std::move(tree)), _attribute(attribute) {}
    HRESULT QueryInterface(REFIID iid, void** object) override { return Hand(iid, IID_IXMLDOMNode, object); }
    HRESULT get_nodeName(BSTR* name) override { return PutText(name, _attribute.name()); }
    HRESULT get_text(BSTR* text) override { return PutText(text, _attribute.value()); }
    // Defined further down, where NodeList is a complete type.
    HRESULT get_childNodes(IXMLDOMNodeList** children) override;
    HRESULT get_attributes(IXMLDOMNamedNodeMap** attributes) override {
        if (!attributes) return E_POINTER;
        *attributes = nullptr;
        return S_FALSE;
    }

private:
    Tree _tree;
    pugi::xml_attribute _attribute;
};

class NodeList final : public ComObject<IXMLDOMNodeList> {
public:
    // The list is a snapshot of handles taken when it was made, so an index is looked up directly
    // instead of by walking the siblings.
    NodeList(Tree tree, std::vector<pugi::xml_node> nodes) : _tree(std::move(tree)), _nodes(std::move(nodes)) {}
    HRESULT QueryInterface(REFIID iid, void** object) override { return Hand(iid, kListIid, object); }
    HRESULT get_length(LONG* length) override {
        if (!length) return E_POINTER;
        *length = (LONG)_nodes.size();
        return S_OK;
    }
    HRESULT get_item(LONG index, IXMLDOMNode** node) override;

private:
    Tree _tree;
    std::vector<pugi::xml_node> _nodes;
};

class AttributeMap final : public ComObject<IXMLDOMNamedNodeMap> {
public:
    AttributeMap(Tree tree, pugi::xml_node element) : _tree(std::move(tree)) {
        // Copied in document order, so the index in get_item is the attribute's place in the tag.
        for (pugi::xml_attribute a : element.attributes()) _attributes.push_back(a);
    }
    HRESULT QueryInterface(REFIID iid, void** object) override { return Hand(iid, kMapIid, object); }
    HRESULT get_length(LONG* length) override {
        if (!length) return E_POINTER;
        *length = (LONG)_attributes.size();
        return S_OK;
    }
    HRESULT get_item(LONG index, IXMLDOMNode** node) override {
        if (!node) return E_POINTER;
        *node = nullptr;
        // An index out of range is not an error code: the caller gets S_FALSE and a null node,
        // which FAILED() does not catch.
        if (index < 0 || (size_t)index >= _attributes.size()) return S_FALSE;
        *node = new AttributeNode(_tree, _attributes[(size_t)index]);
        return S_OK;
    }

private:
    Tree _tree;
    std::vector<pugi::xml_attribute> _attributes;
};

// The parts common to element nodes and the document.
template <class Interface>
class TreeNode : public ComObject<Interface> {
public:
    HRESULT get_nodeName(BSTR* name) override { return PutText(name, NodeName(Node())); }
    HRESULT get_text(BSTR* text) override {
        std::string all;
        CollectText(Node(), all);
        return PutText(text, all);
    }
    HRESULT get_childNodes(IXMLDOMNodeList** children) override {
        if (!children) return E_POINTER;
        std::vector<pugi::xml_node> nodes;
        // Takes in whatever pugixml lists as a child, so text, comments and processing
        // instructions appear beside elements.
        for (pugi::xml_node child : Node().children()) nodes.push_back(child);
        *children = new NodeList(_tree, std::move(nodes));
        return S_OK;
    }
    HRESULT get_attributes(IXMLDOMNamedNodeMap** attributes) override {
        if (!attributes) return E_POINTER;
        *attributes = nullptr;
        // The declaration can hold attributes in pugixml, but it is not an element and gets
        // S_FALSE here like text and comments.
        if (Node().type() != pugi::node_element) return S_FALSE;
        *attributes = new AttributeMap(_tree, Node());
        return S_OK;
    }

protected:
    // An element returns its fixed handle, while the document returns the root of its current
    // tree. The shared getters ask anew on each call and so follow a reload.
    virtual pugi::xml_node Node() const = 0;
    Tree _tree;
};

class ElementNode final : public TreeNode<IXMLDOMNode> {
public:
    // _tree belongs to the base class and cannot be set in this initialiser list, so it is moved
    // in the body.
    ElementNode(Tree tree, pugi::xml_node node) : _node(node) { _tree = std::move(tree); }
    HRESULT QueryInterface(REFIID iid, void** object) override { return Hand(iid, IID_IXMLDOMNode, object); }

protected:
    pugi::xml_node Node() const override { return _node; }

private:
    pugi::xml_node _node;
};

HRESULT NodeList::get_item(LONG index, IXMLDOMNode** node) {
    if (!node) return E_POINTER;
    *node = nullptr;
    if (index < 0 || (size_t)index >= _nodes.size()) return S_FALSE;
    *node = new ElementNode(_tree, _nodes[(size_t)index]);
    return S_OK;
}

HRESULT AttributeNode::get_childNodes(IXMLDOMNodeList** children) {
    if (!children) return E_POINTER;
    *children = new NodeList(_tree, {});
    return S_OK;
}

struct ParseFailure {
    // Zero means that the last load succeeded. Line and position count from 1 after a failure and
    // are 0 otherwise.
    LONG code = 0;
    std::string reason;
    LONG line = 0;
    LONG position = 0;
};

class ParseError final : public ComObject<IXMLDOMParseError> {
public:
    // Holds a copy, so a later loadXML on the document does not change an error object already
    // handed out.
    explicit ParseError(const ParseFailure& failure) : _failure(failure) {}
    HRESULT QueryInterface(REFIID iid, void** object) override { return Hand(iid, kErrorIid, object); }
    HRESULT get_errorCode(LONG* code) override { return Put(code, _failure.code); }
    HRESULT get_url(BSTR* url) override { return PutText(url, ""); }
    HRESULT get_reason(BSTR* reason) override { return PutText(reason, _failure.reason); }
    HRESULT get_line(LONG* line) override { return Put(line, _failure.line); }
    HRESULT get_linepos(LONG* position) override { return Put(position, _failure.position); }

private:
    static HRESULT Put(LONG* out, LONG value) {
        if (!out) return E_POINTER;
        *out = value;
        return S_OK;
    }
    ParseFailure _failure;
};

// Error codes of a failed load: a base and pugixml's status.
constexpr LONG kParseErrorBase = (LONG)0xC00CE500;

class Document final : public TreeNode<IXMLDOMDocument> {
public:
    Document() { _tree = std::make_shared<pugi::xml_document>(); }
    HRESULT QueryInterface(REFIID iid, void** object) override {
        // The document is also a node, and Hand knows just one id besides IUnknown, so the node id
        // is answered here. A null `object` falls through to Hand, which returns E_POINTER.
        if (object && iid == IID_IXMLDOMNode) {
            *object = static_cast<IXMLDOMNode*>(this);
            AddRef();
            return S_OK;
        }
        return Hand(iid, IID_IXMLDOMDocument, object);
    }

    HRESULT loadXML(BSTR text, VARIANT_BOOL* ok) override {
        // A new tree, so that nodes handed out before keep the old one.
        _tree = std::make_shared<pugi::xml_document>();
        _failure = ParseFailure();
        const std::string utf8 = ToUtf8(BstrText(text));
        // pugixml's default drops comments, the declaration and processing instructions; the extra
        // flags keep them in the tree, where they show up among the child nodes.
        const unsigned options = pugi::parse_default | pugi::parse_comments | pugi::parse_declaration | pugi::parse_pi;
        pugi::xml_parse_result result = _tree->load_buffer(utf8.data(), utf8.size(), options,
                                                           pugi::encoding_utf8);
        if (!result && result.status != pugi::status_no_document_element) {
            Fail(result, utf8);
        } else if (!_tree->document_element()) {
            _failure.code = kParseErrorBase + pugi::status_no_document_element;
            _failure.reason = "the document has no element";
            _failure.line = 1;
            _failure.position = 1;
        }
        const bool good = _failure.code == 0;
        // Empties what was parsed before the error, so a failed load shows no partial content. The
        // failure record stays for get_parseError.
        if (!good) _tree->reset();
        if (ok) *ok = good ? VARIANT_TRUE : VARIANT_FALSE;
        // Bad XML gives S_FALSE, which is a success code: callers have to compare with S_OK or
        // look at `ok`.
        return good ? S_OK : S_FALSE;
    }

    HRESULT get_parseError(IXMLDOMParseError** error) override {
        if (!error) return E_POINTER;
        *error = new ParseError(_failure);
        return S_OK;
    }

protected:
    pugi::xml_node Node() const override { return *_tree; }

private:
    void Fail(const pugi::xml_parse_result& result, const std::string& text) {
        _failure.code = kParseErrorBase + (LONG)result.status;
        _failure.reason = result.description();
        // pugixml reports a byte offset: count lines and characters up to it.
        LONG line = 1, position = 1;
        // Keeps the offset within the text, so a negative one counts as the start.
        const size_t end = result.offset < 0 ? 0 : std::min((size_t)result.offset, text.size());
        for (size_t i = 0; i < end; ++i) {
            const unsigned char c = (unsigned char)text[i];
            if (c == '\n') {
                ++line;
                position = 1;
            } else if ((c & 0xC0) != 0x80) {
                ++position;
            }
        }
        _failure.line = line;
        _failure.position = position;
    }

    ParseFailure _failure;
};

HRESULT CreateDocument(REFIID iid, void** object) {
    // The new document holds one reference, QueryInterface adds the caller's, and Release drops
    // the first, which deletes the document if the interface was refused.
    Document* document = new Document;
    HRESULT hr = document->QueryInterface(iid, object);
    document->Release();
    return hr;
}

const ComClassRegistration kRegistration(CLSID_DOMDocument, CreateDocument);

}  // namespace
}  // namespace plat
