// The XML DOM document of the platform's XML parser.
//
// CoCreateInstance(CLSID_DOMDocument, null, any server context,
// IID_IXMLDOMDocument) makes an empty document. loadXML parses a UTF-16
// text (pugixml underneath); the document's nodes are then walked with
// childNodes, nodeName, text and attributes. Only what reading documents
// needs is offered: no editing, no XPath, no saving.
//
// Node names: an element's tag, "#text" / "#cdata-section" / "#comment" for
// those nodes, an attribute's name. `text` is the whole text of a node with
// its descendants (of an attribute, its value). After a failed load the
// parse error gives the reason, the line and the position in the line (both
// from 1); the URL is empty (documents are loaded from memory). Objects count
// their references atomically; one document is used by one thread at a time.
#pragma once

#include "com/Bstr.h"
#include "com/Unknown.h"

#include <functional>
#include <string>
#include <string_view>

#define CLSCTX_REMOTE_SERVER 0x10
#define CLSCTX_SERVER (CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER)

struct IXMLDOMNodeList;
struct IXMLDOMNamedNodeMap;

struct IXMLDOMNode : IUnknown {
    virtual HRESULT get_nodeName(BSTR* name) = 0;
    virtual HRESULT get_text(BSTR* text) = 0;
    virtual HRESULT get_childNodes(IXMLDOMNodeList** children) = 0;
    // S_FALSE and null for nodes without attributes (text, the document).
    virtual HRESULT get_attributes(IXMLDOMNamedNodeMap** attributes) = 0;
};

struct IXMLDOMNodeList : IUnknown {
    virtual HRESULT get_length(LONG* length) = 0;
    // S_FALSE and null for an index out of range.
    virtual HRESULT get_item(LONG index, IXMLDOMNode** node) = 0;
};

struct IXMLDOMNamedNodeMap : IUnknown {
    virtual HRESULT get_length(LONG* length) = 0;
    virtual HRESULT get_item(LONG index, IXMLDOMNode** node) = 0;
};

struct IXMLDOMParseError : IUnknown {
    virtual HRESULT get_errorCode(LONG* code) = 0;  // 0 after a good load
    virtual HRESULT get_url(BSTR* url) = 0;
    virtual HRESULT get_reason(BSTR* reason) = 0;
    virtual HRESULT get_line(LONG* line) = 0;
    virtual HRESULT get_linepos(LONG* position) = 0;
};

struct IXMLDOMDocument : IXMLDOMNode {
    // *ok VARIANT_TRUE when the text is a well-formed document; S_FALSE when
    // not (the document is then empty and the parse error says why).
    virtual HRESULT loadXML(BSTR text, VARIANT_BOOL* ok) = 0;
    virtual HRESULT get_parseError(IXMLDOMParseError** error) = 0;
};

inline constexpr CLSID CLSID_DOMDocument = {0x5645D001, 0x4C58, 0x4D4C, {0x86, 0x01, 0x56, 0x45, 0x4C, 0x4D, 0x4F, 0x52}};
inline constexpr IID IID_IXMLDOMDocument = {0x5645D002, 0x4C58, 0x4D4C, {0x86, 0x02, 0x56, 0x45, 0x4C, 0x4D, 0x4F, 0x52}};
inline constexpr IID IID_IXMLDOMNode = {0x5645D003, 0x4C58, 0x4D4C, {0x86, 0x03, 0x56, 0x45, 0x4C, 0x4D, 0x4F, 0x52}};

// Walking a loaded document, as the readers of the system's documents do.
namespace plat {
// Calls `each` with every child node of `node` and its name, in order.
void ForEachXmlChild(IXMLDOMNode* node, const std::function<void(IXMLDOMNode*, const std::wstring&)>& each);
// The node's whole text ("" for none).
std::wstring XmlText(IXMLDOMNode* node);
// The leading decimal integer of a text: blanks and a sign first, then
// digits, saturating at the int range; 0 when there are no digits.
int XmlNumber(std::wstring_view text);
}  // namespace plat
