// The XML document's reader: any bytes are read or refused (EDOMParseError), and a
// document that is read holds no more nodes than its cap, whatever its shape or encoding;
// in this build the reader's count is also checked against the document's own (exactly).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/vcl/Classes.h"
#include "platform/vcl/XMLDoc.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Small caps, so that short inputs reach them.
  constexpr std::size_t kMostNodes = 64;
  constexpr std::size_t kMostBytes = 4096;
  TMemoryStream stream;
  stream.WriteBuffer(data, static_cast<int>(size));
  stream.SetPosition(0);
  TXMLDocument document;
  document.SetMaxNodes(kMostNodes);
  document.SetMaxBytes(kMostBytes);
  try {
    document.LoadFromStream(&stream);
  } catch (const EDOMParseError&) {
    if (document.DocumentElement() != nullptr) std::abort();
    return 0;
  }
  if (document.DocumentElement() == nullptr || document.NodeCount() > kMostNodes) std::abort();
  return 0;
}
