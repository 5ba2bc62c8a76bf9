// The wide-string class.
#include "CQVString.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks the wide-string class through its public calls, from construction to formatting. Two
// rules run through the cases. A string without text is not the same as one holding an empty text,
// and Compare tells them apart: it gives 1 for equal and 0 for different. An ID goes along with a
// copy of the string, but new text from an assignment or a format sets it back to 0.
TEST(CQVString, NewStringsAndAssignments) {
    CQVString fresh;
    EXPECT_STREQ((const wchar_t*)fresh, L"");  // never a null pointer
    EXPECT_EQ(fresh.GetLength(), 0);
    EXPECT_EQ(fresh.Compare(L""), 0);  // no text yet
    fresh = L"";
    EXPECT_EQ(fresh.Compare(L""), 1);  // an empty text now
    fresh = (const wchar_t*)nullptr;
    EXPECT_EQ(fresh.Compare(L""), 0);

    CQVString named(L"clip");
    named.SetID(7);
    CQVString copy(named);
    EXPECT_EQ(copy.GetID(), 7);
    EXPECT_EQ(copy.Compare(L"clip"), 1);
    CQVString assigned;
    assigned = named;
    EXPECT_EQ(assigned.GetID(), 7);
    assigned = L"other";
    EXPECT_EQ(assigned.GetID(), 0);
    // The source points into the string's own buffer, so the characters must be taken before the
    // old text is given up.
    assigned = assigned.GetBuffer() + 2;  // from its own text
    EXPECT_STREQ(assigned.GetBuffer(), L"her");
    named.Reset();
    EXPECT_EQ(named.GetID(), 0);
    EXPECT_EQ(named.GetLength(), 0);
    EXPECT_EQ(CQVString((const wchar_t*)nullptr).GetLength(), 0);
}

TEST(CQVString, Appending) {
    CQVString s;
    s += (const wchar_t*)nullptr;
    s += L"";
    EXPECT_EQ(s.Compare(L""), 0);  // still no text
    s += L"ab";
    s += L'c';
    s += L"";
    EXPECT_STREQ(s.GetBuffer(), L"abc");
    CQVString one;
    one += L'x';
    EXPECT_STREQ(one.GetBuffer(), L"x");
}

TEST(CQVString, ComparingAndSearching) {
    CQVString s(L"Movie.AVI");
    EXPECT_EQ(s.Compare(L"movie.avi"), 0);
    EXPECT_EQ(s.CompareIgnoreCase(L"movie.avi"), 1);
    EXPECT_EQ(s.Compare(nullptr), 0);
    EXPECT_EQ(s.IndexOf(L".A"), 5);
    EXPECT_EQ(s.IndexOf(L"x"), -1);
    EXPECT_EQ(s.IndexOf(nullptr), -1);
    EXPECT_EQ(CQVString().IndexOf(L"a"), -1);
    s.MakeUpper();
    EXPECT_STREQ(s.GetBuffer(), L"MOVIE.AVI");
    s.MakeLower();
    EXPECT_STREQ(s.GetBuffer(), L"movie.avi");
}

TEST(CQVString, Tokens) {
    CQVString s(L"a,b");
    int position = 0;
    // The position goes in as the start of the search and comes out one past the separator: the
    // comma is at 1, so it becomes 2.
    EXPECT_STREQ(s.GetTokenString(L',', position).GetBuffer(), L"a");
    EXPECT_EQ(position, 2);
    EXPECT_STREQ(s.GetTokenString(L',', position).GetBuffer(), L"");  // no separator follows b
    EXPECT_EQ(position, 2);
    // 3 is the length of the text, so the search starts at its end and finds nothing.
    position = 3;
    EXPECT_STREQ(s.GetTokenString(L',', position).GetBuffer(), L"");
    EXPECT_EQ(position, 3);
    CQVString empty;
    position = 0;
    EXPECT_STREQ(empty.GetTokenString(L',', position).GetBuffer(), L"");
    EXPECT_EQ(position, 0);
    CQVString doubled(L",,x,");
    EXPECT_STREQ(doubled.GetTokenString(L',', position).GetBuffer(), L"");
    EXPECT_EQ(position, 1);
    // From 2 the next comma is at 3, so the position ends at 4, the length of the text.
    position = 2;
    CQVString token = doubled.GetTokenString(L',', position);
    EXPECT_STREQ(token.GetBuffer(), L"x");
    EXPECT_EQ(token.GetID(), 0);
    EXPECT_EQ(position, 4);
}

TEST(CQVString, Right) {
    CQVString s(L"abcd");
    s.SetID(3);
    EXPECT_STREQ(s.Right(2).GetBuffer(), L"cd");
    EXPECT_EQ(s.Right(2).GetID(), 0);
    // The argument counts the characters skipped from the left, not those kept: 0 gives the whole
    // text, 4 or more gives nothing.
    EXPECT_STREQ(s.Right(0).GetBuffer(), L"abcd");
    EXPECT_STREQ(s.Right(4).GetBuffer(), L"");
    EXPECT_STREQ(s.Right(9).GetBuffer(), L"");
}

TEST(CQVString, FormatKeeps259Characters) {
    CQVString s;
    s.SetID(4);
    s.Format(L"%s-%d", L"clip", 42);
    EXPECT_STREQ(s.GetBuffer(), L"clip-42");
    EXPECT_EQ(s.GetID(), 0);
    std::wstring longText(300, L'z');
    s.Format(L"%s", longText.c_str());
    EXPECT_EQ(s.GetLength(), 259);
    s.Format(L"%s", std::wstring(259, L'y').c_str());
    EXPECT_EQ(s.GetLength(), 259);
}

}  // namespace
