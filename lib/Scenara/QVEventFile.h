// The binary event file of a course video.
//
// Little-endian records; each begins with its type (u32) and its whole size
// (u32, these two fields included); bytes 8 to 11 are not read.
//   1 header  12 frame count, 16 video file name (UTF-8, a zero byte within
//             bytes 16 to 119), 120 frame rate (frames per 1000 seconds)
//   2 text    12 key, 16 language, 24 text (UTF-8, a zero byte within the record)
//   4 event   12 difficulty level, 16 frame, 20 level, 24 incline, 28 sound
//             key, 32 message key
// Other types are skipped. The files come from USB drives: a record that
// claims more bytes than remain, is too short for its fields, holds a text
// without its zero byte, or a video name that is not a plain file name is
// malformed. It ends the reading with a line on the debug output; what was
// read before stays, and the result is still success. A record of size 0
// ends the reading with E_FAIL. Any frame count and frame rate is taken (a
// rate of 0 included): the engine guards its arithmetic where it uses them.
#pragma once

#include "CQVVideo.h"
#include "core/Types.h"

#include <cstddef>
#include <string>

enum tagQV_RECORD_TYPE { QV_RECORD_HEADER = 1, QV_RECORD_TEXT = 2, QV_RECORD_EVENT = 4 };

// Record sizes the fields need.
constexpr size_t kQVHeaderRecordSize = 124;
constexpr size_t kQVTextRecordMinSize = 25;
constexpr size_t kQVEventRecordSize = 36;

// Reads an event file into `video`: S_OK, or E_FAIL for a record of size 0.
int ReadVideoEventFile(const unsigned char* data, size_t length, CQVVideo& video);

// A text of the file: at most 259 UTF-16 units, cut on a whole character.
std::wstring QVFileText(const char* utf8, size_t bytes);

// A plain file or folder name: not empty, not "." or "..", no path separator.
bool IsPlainQVName(const std::wstring& name);
