// Walking a loaded XML document (com/XmlDom.h).
#include "com/XmlDom.h"

#include <climits>
#include <cwctype>

namespace plat {

// Lets callers read a DOM tree without handling BSTRs or references: this visits a node's direct
// children, and the functions below give text and numbers. The child is released when `each`
// returns, so a callback that keeps it must call AddRef.
void ForEachXmlChild(IXMLDOMNode* node, const std::function<void(IXMLDOMNode*, const std::wstring&)>& each) {
    IXMLDOMNodeList* children = nullptr;
    if (!node || node->get_childNodes(&children) != S_OK || !children) return;
    LONG count = 0;
    children->get_length(&count);
    for (LONG i = 0; i < count; ++i) {
        IXMLDOMNode* child = nullptr;
        if (children->get_item(i, &child) != S_OK || !child) continue;
        BSTR name = nullptr;
        child->get_nodeName(&name);
        each(child, BstrText(name));
        SysFreeString(name);
        child->Release();
    }
    children->Release();
}

// A null node and a failed read both give an empty string, the same as a node without text.
std::wstring XmlText(IXMLDOMNode* node) {
    BSTR text = nullptr;
    if (!node || FAILED(node->get_text(&text))) return std::wstring();
    std::wstring result = BstrText(text);
    SysFreeString(text);
    return result;
}

int XmlNumber(std::wstring_view text) {
    size_t i = 0;
    while (i < text.size() && iswspace((wint_t)text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
    long long value = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        value = value * 10 + (text[i] - L'0');
        // Clamped on each digit so that long input cannot overflow. The limit is one above INT_MAX
        // so that "-2147483648" survives negation; a positive value is cut below. "-12px" gives
        // -12, and text without leading digits gives 0.
        if (value > (long long)INT_MAX + 1) value = (long long)INT_MAX + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    return (int)value;
}

}  // namespace plat
