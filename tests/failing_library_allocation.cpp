// The library's calls of the C allocation functions go through its own table of imported
// addresses (its GOT): while a FailingLibraryAllocation lives, the entries of malloc,
// calloc and realloc in that table point at counting stand-ins, which forward to the
// process's own functions (the sanitizers' under a sanitizer build); the entries get
// their old addresses back when it goes. Nothing else of the process is touched.
#include "tests/failing_library_allocation.h"

#include <dlfcn.h>
#include <elf.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Malloc = void* (*)(std::size_t);
using Calloc = void* (*)(std::size_t, std::size_t);
using Realloc = void* (*)(void*, std::size_t);

Malloc process_malloc = nullptr;
Calloc process_calloc = nullptr;
Realloc process_realloc = nullptr;

// How many allocations still succeed before one fails; negative: none fails.
std::atomic<int> allocations_left{-1};
std::atomic<int> allocations_seen{0};
std::atomic<bool> allocation_failed{false};
// The function whose allocations count; null: all of the library's.
const char* counted_function = nullptr;

// True for the one allocation that is to fail, which sets errno as the C library does.
// caller: where the library called the allocation function.
bool allocation_fails(void* caller) {
  if (counted_function != nullptr) {
    Dl_info place{};
    if (dladdr(caller, &place) == 0 || place.dli_sname == nullptr || std::strcmp(place.dli_sname, counted_function) != 0)
      return false;
  }
  allocations_seen.fetch_add(1);
  int left = allocations_left.load();
  while (left >= 0) {
    if (allocations_left.compare_exchange_weak(left, left - 1)) {
      if (left > 0) return false;
      allocation_failed = true;
      errno = ENOMEM;
      return true;
    }
  }
  return false;
}

// Called from the library through its table, so that the return address is the place
// of the call in the library.
__attribute__((noinline)) void* counted_malloc(std::size_t size) {
  return allocation_fails(__builtin_return_address(0)) ? nullptr : process_malloc(size);
}
__attribute__((noinline)) void* counted_calloc(std::size_t count, std::size_t size) {
  return allocation_fails(__builtin_return_address(0)) ? nullptr : process_calloc(count, size);
}
__attribute__((noinline)) void* counted_realloc(void* block, std::size_t size) {
  return allocation_fails(__builtin_return_address(0)) ? nullptr : process_realloc(block, size);
}

// An entry of the library's table, the address it held and its counting stand-in.
struct Entry {
  void** slot;
  void* held;
  void* counted;
};

#if defined(__x86_64__)
constexpr unsigned symbol_of(std::uint64_t info) { return static_cast<unsigned>(ELF64_R_SYM(info)); }
constexpr unsigned type_of(std::uint64_t info) { return static_cast<unsigned>(ELF64_R_TYPE(info)); }
#else
constexpr unsigned symbol_of(std::uint32_t info) { return ELF32_R_SYM(info); }
constexpr unsigned type_of(std::uint32_t info) { return ELF32_R_TYPE(info); }
#endif
// The relocations that fill an entry with a function's address: "GLOB_DAT" (6) and
// "JUMP_SLOT" (7) have these numbers on both x86-64 and i386.
constexpr unsigned kGlobDat = 6;
constexpr unsigned kJumpSlot = 7;

// The counting stand-in of an allocation function's name; null for any other name.
void* stand_in(const char* name) {
  if (std::strcmp(name, "malloc") == 0) return reinterpret_cast<void*>(&counted_malloc);
  if (std::strcmp(name, "calloc") == 0) return reinterpret_cast<void*>(&counted_calloc);
  if (std::strcmp(name, "realloc") == 0) return reinterpret_cast<void*>(&counted_realloc);
  return nullptr;
}

// One loaded library's tables, read from its dynamic section.
struct Library {
  ElfW(Addr) base = 0;
  const ElfW(Sym)* symbols = nullptr;
  const char* names = nullptr;
  ElfW(Addr) relro_start = 0;
  ElfW(Addr) relro_end = 0;
  std::vector<std::pair<ElfW(Addr), std::size_t>> rela;  // tables of ElfW(Rela): address, bytes
  std::vector<std::pair<ElfW(Addr), std::size_t>> rel;   // tables of ElfW(Rel)

  // The dynamic linker makes the section's addresses absolute on x86; an offset is
  // taken from the library's base.
  ElfW(Addr) absolute(ElfW(Addr) value) const { return value < base ? value + base : value; }

  template <class Relocation>
  void collect(const std::pair<ElfW(Addr), std::size_t>& table, std::vector<Entry>& out) const {
    const auto* first = reinterpret_cast<const Relocation*>(table.first);
    for (std::size_t i = 0; i < table.second / sizeof(Relocation); ++i) {
      const Relocation& r = first[i];
      const unsigned type = type_of(r.r_info);
      if (type != kGlobDat && type != kJumpSlot) continue;
      void* counted = stand_in(names + symbols[symbol_of(r.r_info)].st_name);
      if (counted == nullptr) continue;
      auto** slot = reinterpret_cast<void**>(base + r.r_offset);
      out.push_back({slot, *slot, counted});
    }
  }
};

struct Search {
  const char* part = nullptr;
  bool found = false;
  Library library;
};

int visit(dl_phdr_info* info, std::size_t, void* data) {
  auto* search = static_cast<Search*>(data);
  if (search->found || info->dlpi_name == nullptr || std::strstr(info->dlpi_name, search->part) == nullptr) return 0;
  search->found = true;
  Library& library = search->library;
  library.base = info->dlpi_addr;
  const ElfW(Dyn)* dynamic = nullptr;
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& header = info->dlpi_phdr[i];
    if (header.p_type == PT_DYNAMIC) dynamic = reinterpret_cast<const ElfW(Dyn)*>(library.base + header.p_vaddr);
    if (header.p_type == PT_GNU_RELRO) {
      library.relro_start = library.base + header.p_vaddr;
      library.relro_end = library.relro_start + header.p_memsz;
    }
  }
  if (dynamic == nullptr) return 1;
  ElfW(Addr) jump = 0, rela = 0, rel = 0;
  std::size_t jump_bytes = 0, rela_bytes = 0, rel_bytes = 0;
  ElfW(Sxword) jump_kind = DT_RELA;
  for (const ElfW(Dyn)* d = dynamic; d->d_tag != DT_NULL; ++d) {
    switch (d->d_tag) {
      case DT_SYMTAB: library.symbols = reinterpret_cast<const ElfW(Sym)*>(library.absolute(d->d_un.d_ptr)); break;
      case DT_STRTAB: library.names = reinterpret_cast<const char*>(library.absolute(d->d_un.d_ptr)); break;
      case DT_JMPREL: jump = library.absolute(d->d_un.d_ptr); break;
      case DT_PLTRELSZ: jump_bytes = d->d_un.d_val; break;
      case DT_PLTREL: jump_kind = static_cast<ElfW(Sxword)>(d->d_un.d_val); break;
      case DT_RELA: rela = library.absolute(d->d_un.d_ptr); break;
      case DT_RELASZ: rela_bytes = d->d_un.d_val; break;
      case DT_REL: rel = library.absolute(d->d_un.d_ptr); break;
      case DT_RELSZ: rel_bytes = d->d_un.d_val; break;
      default: break;
    }
  }
  if (rela != 0) library.rela.emplace_back(rela, rela_bytes);
  if (rel != 0) library.rel.emplace_back(rel, rel_bytes);
  if (jump != 0) (jump_kind == DT_REL ? library.rel : library.rela).emplace_back(jump, jump_bytes);
  return 1;
}

// Writes an address into an entry, which may lie in the part that the dynamic linker
// made read-only after filling it.
void store(const Library& library, void** slot, void* address) {
  const auto at = reinterpret_cast<ElfW(Addr)>(slot);
  const bool read_only = at >= library.relro_start && at < library.relro_end;
  const auto page_size = static_cast<ElfW(Addr)>(sysconf(_SC_PAGESIZE));
  void* page = reinterpret_cast<void*>(at & ~(page_size - 1));
  if (read_only && mprotect(page, page_size, PROT_READ | PROT_WRITE) != 0)
    throw std::logic_error("the library's table cannot be written");
  *slot = address;
  if (read_only) mprotect(page, page_size, PROT_READ);
}

// The library's entries while an object lives (one object at a time).
Library armed_library;
std::vector<Entry> armed_entries;

}  // namespace

namespace test {

FailingLibraryAllocation::FailingLibraryAllocation(const char* library, int skipped, const char* function) {
  if (process_malloc == nullptr) {
    process_malloc = reinterpret_cast<Malloc>(dlsym(RTLD_DEFAULT, "malloc"));
    process_calloc = reinterpret_cast<Calloc>(dlsym(RTLD_DEFAULT, "calloc"));
    process_realloc = reinterpret_cast<Realloc>(dlsym(RTLD_DEFAULT, "realloc"));
  }
  if (!armed_entries.empty()) throw std::logic_error("one failing library allocation at a time");
  Search search;
  search.part = library;
  dl_iterate_phdr(&visit, &search);
  if (!search.found || search.library.symbols == nullptr || search.library.names == nullptr)
    throw std::logic_error(std::string("no loaded library is named like ") + library);
  std::vector<Entry> entries;
  for (const auto& table : search.library.rela) search.library.collect<ElfW(Rela)>(table, entries);
  for (const auto& table : search.library.rel) search.library.collect<ElfW(Rel)>(table, entries);
  allocation_failed = false;
  allocations_seen = 0;
  counted_function = function;
  allocations_left = skipped;
  armed_library = search.library;
  armed_entries = entries;
  for (const Entry& entry : armed_entries) store(armed_library, entry.slot, entry.counted);
}

FailingLibraryAllocation::~FailingLibraryAllocation() {
  allocations_left = -1;
  counted_function = nullptr;
  for (const Entry& entry : armed_entries) store(armed_library, entry.slot, entry.held);
  armed_entries.clear();
}

bool FailingLibraryAllocation::failed() const { return allocation_failed; }

int FailingLibraryAllocation::allocations() const { return allocations_seen; }

}  // namespace test
