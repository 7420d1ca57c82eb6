// The table checksum is the SHA-256 of its stream, whatever its length and
// however large its values (a large one is hashed where it is), and a row
// forgotten leaves nothing behind.
#include <gtest/gtest.h>

#include <string>

#include "host/export/sha256.h"
#include "host/export/table_checksum.h"

namespace export_testing {
namespace {

using tras_host::Sha256;
using tras_host::TableChecksum;

void AppendValue(std::string* stream, char tag, const std::string& bytes) {
  stream->push_back(tag);
  for (int shift : {0, 8, 16, 24}) stream->push_back(static_cast<char>(bytes.size() >> shift));
  *stream += bytes;
}

TEST(TableChecksumTest, IsTheHashOfItsStreamAtAnyLength) {
  for (int rows : {0, 1, 100, 20000, 200000}) {
    SCOPED_TRACE(rows);
    TableChecksum checksum;
    std::string stream;
    checksum.Add('C', "nr");
    AppendValue(&stream, 'C', "nr");
    for (int i = 0; i < rows; ++i) {
      const std::string text = "wiersz " + std::to_string(i);
      if (i % 1000 == 999) {  // a row refused half-way is forgotten
        const std::size_t mark = checksum.Mark();
        checksum.Add('T', "odrzucony");
        checksum.Forget(mark);
      }
      checksum.Add('T', text);
      AppendValue(&stream, 'T', text);
      std::string large;  // more than a chunk at once, kept until its row ends
      if (i % 7 == 0 && i < 700) {
        large.assign(70000, static_cast<char>('a' + i % 26));
        checksum.Add('B', large);
        AppendValue(&stream, 'B', large);
      }
      checksum.EndRow();
    }
    Sha256 direct;
    direct.Update(stream.data(), stream.size());
    EXPECT_EQ(checksum.Finish(), "sha256:" + direct.HexDigest());
  }
}

}  // namespace
}  // namespace export_testing
