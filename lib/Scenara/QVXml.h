// Reading the course's XML documents (the package "INFO" and the playlists)
// through the platform's XML DOM document.
#pragma once

#include "com/XmlDom.h"

#include <functional>
#include <string>

namespace qvxml {

// The file's bytes up to the first zero byte (at most `length`), converted
// from the system ANSI code page into a new BSTR; null when memory runs out.
BSTR AnsiToBstr(const void* bytes, unsigned long length);

// A course document's bytes (up to the first zero byte, at most `length`) as
// a new BSTR, read in the encoding its XML declaration names (UTF-8,
// ISO-8859-1 or Windows-1252); without one, or with one this console cannot
// read, as UTF-8 when the bytes are valid UTF-8 (a UTF-8 byte order mark is
// dropped), else from the system ANSI code page as documents always were.
// Null when memory runs out.
BSTR DocumentToBstr(const char* bytes, unsigned long length);

// Creates the document (E_... result and a trace-log line when that fails),
// calls `reset`, loads the text and hands the first top-level element named
// `top` (any case) to `read`. A text that does not parse is logged and read
// as nothing. S_OK unless the document could not be created.
HRESULT ReadDocument(const char* data, unsigned long length, const wchar_t* where, const wchar_t* top,
                     const std::function<void()>& reset, const std::function<void(IXMLDOMNode*)>& read);

// Calls `each` with every child node of `node` and its name.
void ForEachChild(IXMLDOMNode* node, const std::function<void(IXMLDOMNode*, const std::wstring&)>& each);
std::wstring Text(IXMLDOMNode* node);
bool SameName(const std::wstring& a, const wchar_t* b);
// A signed decimal: leading white space and a sign allowed, reading stops at
// the first other character, no digits give 0; held within the int range.
int Number(const std::wstring& text);

}  // namespace qvxml
