/*
 * Wraps one stream of the XML library for tests. The stream is made in the constructor and deleted
 * in the destructor, and copying is deleted so it cannot be deleted twice. The module's writers
 * take it through the conversion, and the tests read it back as UTF-16 or UTF-8.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZorXMLUtil.h"
#include "platform/unicode.h"

namespace tessivane::testing {

// A stream of the real XML library, read back whole for exact comparisons.
class TestStream {
 public:
  TestStream() { EXPECT_EQ(CreateStream(0, &stream_), 0); }
  ~TestStream() { DeleteStream(stream_); }
  TestStream(const TestStream&) = delete;
  TestStream& operator=(const TestStream&) = delete;

  ZorXMLStream* get() const { return stream_; }
  operator ZorXMLStream*() const { return stream_; }

  // Sizes are in bytes, and count is read as units: a size of 10 gives a 6-unit (12-byte) buffer,
  // one unit more than the text.
  std::u16string Text() const {
    int size = 0;
    EXPECT_EQ(CalculateStreamSize(stream_, &size), 0);
    std::vector<char16_t> buffer(static_cast<size_t>(size) / 2 + 1);
    int count = 0;
    EXPECT_EQ(CopyStreamToBuffer(stream_, buffer.data(), static_cast<int>(buffer.size() * 2), &count), 0);
    return std::u16string(buffer.data(), static_cast<size_t>(count));
  }
  std::string Utf8() const { return platform::Utf16ToUtf8(Text()); }

 private:
  ZorXMLStream* stream_ = nullptr;
};

}  // namespace tessivane::testing
