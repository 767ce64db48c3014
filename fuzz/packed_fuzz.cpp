// Packed containers and files with the library's header: any bytes open (unpacked
// within its limit) or are refused, and an open file is read to its end.
#include <cstddef>
#include <cstdint>

#include "base/mmsm.h"
#include "base/qv_header.h"
#include "base/qvfl.h"
#include "base/xml_reader.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::InputFile file(data, size);
  const std::u16string path = file.wide_path();
  for (const int kind : {MMSM_PACKED, MMSM_MEMORY}) {
    const int h = mmsm_open(path.c_str(), kind, QVFL_O_RDONLY | QVFL_O_BINARY, 0);
    if (h < 0) continue;
    char piece[64];
    while (mmsm_read(h, piece, sizeof piece) > 0) {
    }
    mmsm_close(h);
  }
  QV_HEADER header;
  get_qv_header(path.c_str(), &header, 7, 0);
  // The XML writer's packed documents.
  static const char* const kNames[] = {"Name", "Object", "Property", "Type"};
  Xml_Tree tree(kNames, 4, 1);
  xml_read_tree_from_qvzip(&tree, path.c_str());
  return 0;
}
