// Writes the sample building as a scene file for ostrel:
//   generate_sample [--objects N] [--pipe-sides S] [--collisions FILE] OUTPUT.json
// Without --objects it writes the small sample of 2 storeys of 2 bays. With
// --collisions it also writes the expected collisions and contacts, one pair a line.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/host/SampleBuilding.h"
#include "platform/host/Scene.h"

namespace {

int usage() {
  std::fprintf(stderr, "usage: generate_sample [--objects N] [--pipe-sides S] [--collisions FILE] OUTPUT.json\n");
  return 2;
}

// Accepts only text that is wholly a decimal number: at least one digit must be read and nothing
// may follow, so "12x" is refused. An overflowing value reads as the largest one and then fails
// the range checks in main.
bool number(const char* text, unsigned long long& value) {
  char* end = nullptr;
  value = std::strtoull(text, &end, 10);
  return end != text && *end == '\0';
}

}  // namespace

int main(int argc, char** argv) {
  ostrel::SampleOptions options;
  std::string output, collisions;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    unsigned long long value = 0;
    // An option whose value is missing, not a number or out of range does not take its value. It
    // then falls through to the last branch and ends in usage, since it starts with "--". For
    // example "--pipe-sides 2" fails the check value >= 3.
    if (argument == "--objects" && i + 1 < argc && number(argv[i + 1], value) && value <= 10000000) {
      options.objects = value;
      ++i;
    } else if (argument == "--pipe-sides" && i + 1 < argc && number(argv[i + 1], value) && value >= 3 && value <= 4096) {
      options.pipe_sides = static_cast<unsigned>(value);
      ++i;
    } else if (argument == "--collisions" && i + 1 < argc) {
      collisions = argv[++i];
    } else if (output.empty() && argument.rfind("--", 0) != 0) {
      output = argument;
    } else {
      return usage();
    }
  }
  if (output.empty()) return usage();

  const ostrel::SampleBuilding sample = ostrel::sample_building(options);
  // Binary mode writes the scene text's line ends as they are, with no translation.
  std::ofstream file(output, std::ios::binary);
  file << ostrel::write_scene_text(sample.model) << '\n';
  // A file that could not be opened or written shows in the stream's state at the flush. The tool
  // then answers 1 before any collision list is written.
  if (!file.flush()) {
    std::fprintf(stderr, "generate_sample: %s cannot be written\n", output.c_str());
    return 1;
  }
  if (!collisions.empty()) {
    std::ofstream list(collisions);
    for (const auto& [a, b] : sample.collisions) list << "collision " << a << ' ' << b << '\n';
    for (const auto& [a, b] : sample.contacts) list << "contact " << a << ' ' << b << '\n';
    if (!list.flush()) {
      std::fprintf(stderr, "generate_sample: %s cannot be written\n", collisions.c_str());
      return 1;
    }
  }
  std::size_t triangles = 0;
  for (const auto& object : sample.model.objects)
    for (const auto& piece : object.pieces) triangles += piece.size();
  // The summary is printed only after every requested file was written.
  std::printf("%s: %zu objects, %zu triangles, %zu collisions, %zu contacts\n", output.c_str(),
              sample.model.objects.size(), triangles, sample.collisions.size(), sample.contacts.size());
  return 0;
}
