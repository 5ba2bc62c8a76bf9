// BSTRs and the XML DOM document over pugixml.
#include "com/XmlDom.h"

#include <gtest/gtest.h>

namespace {

// Checks BSTR handling and the XML DOM through their COM-style interfaces. Each DOM test makes a
// Doc, which holds one reference to a document for its lifetime, then loads text and walks down
// with Child. Strings handed out by the DOM go through Take, which frees them, and each node,
// list, map or error object obtained is released by whoever asked for it.
struct Doc {
    Doc() {
        EXPECT_EQ(CoCreateInstance(CLSID_DOMDocument, nullptr, CLSCTX_SERVER, IID_IXMLDOMDocument,
                                   reinterpret_cast<void**>(&document)),
                  S_OK);
    }
    ~Doc() {
        // The constructor's EXPECT_EQ does not stop on failure, so the pointer may still be null
        // here.
        if (document) document->Release();
    }
    bool Load(const std::wstring& text) {
        BSTR b = plat::AllocBstr(text);
        VARIANT_BOOL ok = VARIANT_FALSE;
        document->loadXML(b, &ok);
        SysFreeString(b);
        return ok == VARIANT_TRUE;
    }
    IXMLDOMDocument* document = nullptr;
};

std::wstring Take(BSTR text) {
    // The copy has to come before the free, since the BSTR's memory is gone afterwards.
    std::wstring s = plat::BstrText(text);
    SysFreeString(text);
    return s;
}

// The caller owns the returned reference. The result stays null if get_item stores nothing, so
// callers check it before use.
IXMLDOMNode* Child(IXMLDOMNode* node, LONG index) {
    IXMLDOMNodeList* list = nullptr;
    node->get_childNodes(&list);
    IXMLDOMNode* child = nullptr;
    list->get_item(index, &child);
    list->Release();
    return child;
}

TEST(Bstr, KeepsItsLengthAndZeros) {
    const OLECHAR text[] = {u'a', 0, u'b'};
    BSTR b = SysAllocStringLen(text, 3);
    EXPECT_EQ(SysStringLen(b), 3u);
    // The length of 3 counts the embedded zero; the terminator sits after it, at index 3.
    EXPECT_EQ(b[3], 0);
    SysFreeString(b);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    EXPECT_EQ(Take(plat::AllocBstr(L"Grüße 😀")), L"Grüße 😀");
}

TEST(XmlDom, WalksElementsTextsAndAttributes) {
    Doc d;
    ASSERT_TRUE(d.Load(L"<?xml version=\"1.0\"?><!-- c --><list a=\"1\" kind=\"Splash\"><v>one<b>two</b></v>three</list>"));
    // The XML declaration counts as child 0, so the comment is 1 and the root element 2.
    IXMLDOMNode* comment = Child(d.document, 1);
    ASSERT_NE(comment, nullptr);
    BSTR name = nullptr;
    comment->get_nodeName(&name);
    EXPECT_EQ(Take(name), L"#comment");
    comment->Release();
    IXMLDOMNode* list = Child(d.document, 2);
    ASSERT_NE(list, nullptr);
    list->get_nodeName(&name);
    EXPECT_EQ(Take(name), L"list");
    BSTR text = nullptr;
    list->get_text(&text);
    // Text of all descendants is joined in document order with no separators: one, two, three.
    EXPECT_EQ(Take(text), L"onetwothree");
    IXMLDOMNamedNodeMap* attributes = nullptr;
    ASSERT_EQ(list->get_attributes(&attributes), S_OK);
    LONG count = 0;
    attributes->get_length(&count);
    EXPECT_EQ(count, 2);
    IXMLDOMNode* kind = nullptr;
    attributes->get_item(1, &kind);
    kind->get_nodeName(&name);
    EXPECT_EQ(Take(name), L"kind");
    kind->get_text(&text);
    EXPECT_EQ(Take(text), L"Splash");
    IXMLDOMNode* none = nullptr;
    // With two attributes, index 2 is one past the end. That gives S_FALSE, which SUCCEEDED would
    // still accept.
    EXPECT_EQ(attributes->get_item(2, &none), S_FALSE);
    kind->Release();
    attributes->Release();
    list->Release();
}

TEST(XmlDom, ParseErrorsSayWhere) {
    Doc d;
    EXPECT_FALSE(d.Load(L"<a>\n  <b></a>"));
    IXMLDOMParseError* error = nullptr;
    ASSERT_EQ(d.document->get_parseError(&error), S_OK);
    LONG code = 0, line = 0, position = 0;
    error->get_errorCode(&code);
    error->get_line(&line);
    error->get_linepos(&position);
    EXPECT_NE(code, 0);
    // Lines count from 1: the mismatched end tag follows the single newline.
    EXPECT_EQ(line, 2);
    EXPECT_GT(position, 1);
    BSTR reason = nullptr;
    error->get_reason(&reason);
    EXPECT_FALSE(Take(reason).empty());
    error->Release();
    EXPECT_FALSE(d.Load(L""));
    EXPECT_FALSE(d.Load(L"   "));
    // A good load after failed ones must clear the error, so the code read below is 0.
    EXPECT_TRUE(d.Load(L"<ok/>"));
    ASSERT_EQ(d.document->get_parseError(&error), S_OK);
    error->get_errorCode(&code);
    EXPECT_EQ(code, 0);
    error->Release();
}

// A document from a drive nested a hundred thousand levels deep (under 1 MB):
// its text comes out whole and in order, from the document and from a node
// half-way down, without running out of stack.
TEST(XmlDom, TextOfADeeplyNestedDocument) {
    constexpr int kDepth = 100000;
    std::wstring text = L"<list>";
    // Levels 0, 1000, 2000 and so on get a "t", 100 in all.
    for (int i = 0; i < kDepth; ++i) text += i % 1000 == 0 ? L"<a>t" : L"<a>";
    text += L"<![CDATA[core]]>";
    for (int i = 0; i < kDepth; ++i) text += L"</a>";
    text += L"end</list>";
    ASSERT_LT(text.size(), 1000000u);
    Doc d;
    ASSERT_TRUE(d.Load(text));
    BSTR all = nullptr;
    ASSERT_EQ(d.document->get_text(&all), S_OK);
    EXPECT_EQ(Take(all), std::wstring(kDepth / 1000, L't') + L"coreend");

    IXMLDOMNode* list = Child(d.document, 0);
    ASSERT_NE(list, nullptr);
    IXMLDOMNode* node = Child(list, 0);  // level 0
    list->Release();
    for (int level = 0; level < kDepth / 2 && node; ++level) {
        // The child is fetched before its parent is released. At level 1000 the "t" is child 0, so
        // the nested element is child 1.
        IXMLDOMNode* next = Child(node, level % 1000 == 0 ? 1 : 0);  // past the level's text
        node->Release();
        node = next;
    }
    ASSERT_NE(node, nullptr);
    BSTR below = nullptr;
    ASSERT_EQ(node->get_text(&below), S_OK);
    // The walk ends at level 50000; levels 50000 to 99999 hold 50 of the "t"s. "end" lies outside
    // this node.
    EXPECT_EQ(Take(below), std::wstring(kDepth / 2000, L't') + L"core");
    node->Release();
}

}  // namespace
