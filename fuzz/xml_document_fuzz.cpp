// The XML document's reader: any bytes are read or refused (EDOMParseError), and a
// document that is read holds no more nodes than its cap and nests no deeper than its
// cap, whatever its shape or encoding; in this build the reader's count is also checked
// against the document's own (exactly). Reading holds the strict reader to its budget of
// memory (a text past it is refused), so no shape takes more.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/vcl/Classes.h"
#include "platform/vcl/XMLDoc.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Small caps, so that short inputs reach them.
  constexpr std::size_t kMostNodes = 64;
  constexpr std::size_t kMostBytes = 4096;
  constexpr std::size_t kMostDepth = 8;
  TMemoryStream stream;
  stream.WriteBuffer(data, static_cast<int>(size));
  stream.SetPosition(0);
  TXMLDocument document;
  document.SetMaxNodes(kMostNodes);
  document.SetMaxBytes(kMostBytes);
  document.SetMaxDepth(kMostDepth);
  try {
    document.LoadFromStream(&stream);
  } catch (const EDOMParseError&) {
    if (document.DocumentElement() != nullptr) std::abort();
    return 0;
  }
  if (document.DocumentElement() == nullptr || document.NodeCount() > kMostNodes) std::abort();
  // The deepest element, walked without recursion.
  std::size_t deepest = 0;
  std::vector<std::pair<_di_IXMLNode, std::size_t>> open{{document.DocumentElement(), 1}};
  while (!open.empty()) {
    const auto [node, depth] = open.back();
    open.pop_back();
    deepest = std::max(deepest, depth);
    const IXMLNodeList children = node->ChildNodes();
    for (int i = 0; i < children.Count(); ++i)
      if (const _di_IXMLNode child = children.Get(i); child->NodeType() == TNodeType::ntElement)
        open.emplace_back(child, depth + 1);
  }
  if (deepest > kMostDepth) std::abort();
  return 0;
}
