/*
 * Changes or reads one string in the resource tree of a PE image held in memory. PeLayout checks
 * the headers and records where things lie; ReadTree turns the resource directory into nested Node
 * objects, and WriteTree turns them back into bytes laid out for one fixed address.
 * SetStringResource joins them: it edits the string block, serialises the tree for the address
 * after the last section, appends it as a new section and patches the headers, with the checksum
 * last because it covers the patched bytes. Headers are read through Get, which throws PackError
 * past the end of the image; ReadStringResource turns that into no value.
 */
#include "tools/pack/pe_resources.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "tools/pack/pack_error.h"

namespace parlo::pack {
namespace {

constexpr std::uint32_t kStringType = 6;
constexpr std::size_t kSectionHeaderSize = 40;
constexpr int kResourceDirectory = 2;
constexpr std::uint32_t kResourceCharacteristics = 0x40000040;  // initialised data, readable

// Reads a little-endian value of up to 4 bytes from the highest byte down: the bytes 4D 5A give
// 0x5A4D. Its bounds check is what turns a truncated header into a PackError.
std::uint32_t Get(const std::vector<std::uint8_t>& b, std::size_t at, int bytes) {
  if (at + bytes > b.size()) throw PackError("runtime", "not a Windows executable (truncated header)");
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | b[at + i];
  return v;
}

void Put(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Rounds up to a multiple of a: 0x1234 with 0x200 gives 0x1400. An alignment of 0 returns v
// unchanged instead of dividing by zero.
std::uint32_t AlignUp(std::uint32_t v, std::uint32_t a) { return a ? (v + a - 1) / a * a : v; }

struct Section {
  std::size_t header;  // file offset of the section header
  std::uint32_t virtualSize, virtualAddress, rawSize, rawPointer;
};

// Keeps offsets rather than pointers, so a layout parsed from the input image still fits the copy
// that SetStringResource enlarges and patches.
struct PeLayout {
  std::size_t optionalHeader = 0;
  std::size_t sectionCountField = 0;
  std::size_t dataDirectories = 0;
  std::uint32_t directoryCount = 0;
  std::vector<Section> sections;

  explicit PeLayout(const std::vector<std::uint8_t>& b) {
    if (Get(b, 0, 2) != 0x5A4D) throw PackError("runtime", "not a Windows executable (no MZ header)");
    const std::size_t pe = Get(b, 0x3C, 4);
    if (Get(b, pe, 4) != 0x00004550) throw PackError("runtime", "not a Windows executable (no PE signature)");
    sectionCountField = pe + 6;
    const std::uint32_t sectionCount = Get(b, pe + 6, 2);
    const std::uint32_t optionalSize = Get(b, pe + 20, 2);
    optionalHeader = pe + 24;
    const std::uint32_t magic = Get(b, optionalHeader, 2);
    if (magic != 0x10B && magic != 0x20B) throw PackError("runtime", "unknown PE optional header");
    // The data directories start 16 bytes later in PE32+ (0x20B) because its four stack and heap
    // sizes are 8 bytes wide instead of 4. Their count is the 4 bytes just before them in both
    // forms.
    const std::size_t dirs = optionalHeader + (magic == 0x10B ? 96 : 112);
    directoryCount = Get(b, dirs - 4, 4);
    dataDirectories = dirs;
    const std::size_t table = optionalHeader + optionalSize;
    for (std::uint32_t i = 0; i < sectionCount; ++i) {
      const std::size_t h = table + i * kSectionHeaderSize;
      // The values are assigned by position, so their order must match the fields of Section.
      sections.push_back({h, Get(b, h + 8, 4), Get(b, h + 12, 4), Get(b, h + 16, 4), Get(b, h + 20, 4)});
    }
  }
  std::uint32_t SectionAlignment(const std::vector<std::uint8_t>& b) const {
    return Get(b, optionalHeader + 32, 4);
  }
  std::uint32_t FileAlignment(const std::vector<std::uint8_t>& b) const {
    return Get(b, optionalHeader + 36, 4);
  }
  std::uint32_t SizeOfHeaders(const std::vector<std::uint8_t>& b) const {
    return Get(b, optionalHeader + 60, 4);
  }

  // File offset of an RVA inside the raw data of a section.
  std::size_t Offset(std::uint32_t rva, std::uint32_t size) const {
    for (const auto& s : sections) {
      // Bytes must exist both in memory and in the file, hence the smaller size. With address
      // 0x1000, virtual size 0x234, raw size 0x400 and raw pointer 0x600, RVA 0x1100 maps to 0x700
      // and may span 0x134 bytes. Comparing size with what is left avoids adding rva and size,
      // which could wrap around.
      const std::uint32_t span = std::min(s.virtualSize ? s.virtualSize : s.rawSize, s.rawSize);
      if (rva >= s.virtualAddress && rva - s.virtualAddress <= span &&
          size <= span - (rva - s.virtualAddress))
        return s.rawPointer + (rva - s.virtualAddress);
    }
    throw PackError("runtime", "resource data outside the image's sections");
  }
};

// The resource tree in memory: directories of entries, each entry a name or id with either a
// subdirectory or a leaf of data.
struct Node {
  bool named = false;
  std::u16string name;
  std::uint32_t id = 0;
  std::vector<Node> children;
  bool leaf = false;
  std::vector<std::uint8_t> data;
  std::uint32_t codePage = 0;
};

class TreeReader {
 public:
  TreeReader(const std::vector<std::uint8_t>& b, const PeLayout& pe, std::size_t base)
      : b_(b), pe_(pe), base_(base) {}

  void ReadDirectory(std::uint32_t offset, std::vector<Node>& out, int depth) {
    // Types, names and languages take depths 0 to 2. The limit also ends the recursion when a
    // subdirectory offset points back to a table already being read.
    if (depth > 3) throw PackError("runtime", "resource directory nested too deeply");
    const std::size_t at = base_ + offset;
    const std::uint32_t count = Get(b_, at + 12, 2) + Get(b_, at + 14, 2);
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::size_t e = at + 16 + 8 * i;
      Node node;
      const std::uint32_t name = Get(b_, e, 4);
      const std::uint32_t target = Get(b_, e + 4, 4);
      if (name & 0x80000000u) {
        node.named = true;
        const std::size_t s = base_ + (name & 0x7FFFFFFFu);
        const std::uint32_t length = Get(b_, s, 2);
        for (std::uint32_t c = 0; c < length; ++c)
          node.name.push_back(static_cast<char16_t>(Get(b_, s + 2 + 2 * c, 2)));
      } else {
        node.id = name & 0xFFFF;
      }
      if (target & 0x80000000u) {
        ReadDirectory(target & 0x7FFFFFFFu, node.children, depth + 1);
      } else {
        const std::size_t d = base_ + target;
        // A data entry gives its data as an RVA, unlike the other offsets in the tree, which count
        // from base_, so it has to go through the section table.
        const std::uint32_t rva = Get(b_, d, 4), size = Get(b_, d + 4, 4);
        const std::size_t from = pe_.Offset(rva, size);
        node.leaf = true;
        node.data.assign(b_.begin() + static_cast<std::ptrdiff_t>(from),
                         b_.begin() + static_cast<std::ptrdiff_t>(from + size));
        node.codePage = Get(b_, d + 8, 4);
      }
      out.push_back(std::move(node));
    }
  }

 private:
  const std::vector<std::uint8_t>& b_;
  const PeLayout& pe_;
  std::size_t base_;
};

std::vector<Node> ReadTree(const std::vector<std::uint8_t>& b, const PeLayout& pe) {
  std::vector<Node> root;
  if (pe.directoryCount <= kResourceDirectory) return root;
  const std::uint32_t rva = Get(b, pe.dataDirectories + 8 * kResourceDirectory, 4);
  const std::uint32_t size = Get(b, pe.dataDirectories + 8 * kResourceDirectory + 4, 4);
  // An image without resources yields an empty tree rather than an error, so SetStringResource can
  // build a string table from nothing.
  if (rva == 0 || size == 0) return root;
  TreeReader(b, pe, pe.Offset(rva, size)).ReadDirectory(0, root, 0);
  return root;
}

// Named entries first, by name; then ids ascending: the order the loader's binary search expects.
void SortEntries(std::vector<Node>& nodes) {
  std::stable_sort(nodes.begin(), nodes.end(), [](const Node& a, const Node& b) {
    if (a.named != b.named) return a.named;
    return a.named ? a.name < b.name : a.id < b.id;
  });
}

// Serialises the tree at `rva`: directory tables, then names, then data entries, then data.
std::vector<std::uint8_t> WriteTree(std::vector<Node>& root, std::uint32_t rva) {
  std::vector<const std::vector<Node>*> directories;
  std::vector<const Node*> names, leaves;
  // Each directory is sorted before addresses into it are taken. The lists hold raw pointers into
  // the tree, so nodes must not be moved or added until the bytes are written. The root is
  // collected first and so lands at offset 0, where reading starts.
  std::function<void(std::vector<Node>&)> collect = [&](std::vector<Node>& dir) {
    SortEntries(dir);
    directories.push_back(&dir);
    for (auto& n : dir) {
      if (n.named) names.push_back(&n);
      if (n.leaf) leaves.push_back(&n);
    }
    for (auto& n : dir)
      if (!n.leaf) collect(n.children);
  };
  collect(root);
  // Offsets are assigned before anything is written. One type, one block and one language need
  // three tables of 24 bytes, so the data entry is at 72 and the data at 88; a block of 50 bytes
  // then ends at 138 and the output is padded to 144.
  std::uint32_t at = 0;
  std::vector<std::uint32_t> dirOffset;
  for (const auto* d : directories) {
    dirOffset.push_back(at);
    at += 16 + 8 * static_cast<std::uint32_t>(d->size());
  }
  std::vector<std::uint32_t> nameOffset;
  for (const auto* n : names) {
    nameOffset.push_back(at);
    at += 2 + 2 * static_cast<std::uint32_t>(n->name.size());
  }
  at = AlignUp(at, 4);
  std::vector<std::uint32_t> entryOffset;
  for (std::size_t i = 0; i < leaves.size(); ++i) {
    entryOffset.push_back(at);
    at += 16;
  }
  std::vector<std::uint32_t> dataOffset;
  for (const auto* l : leaves) {
    at = AlignUp(at, 8);
    dataOffset.push_back(at);
    at += static_cast<std::uint32_t>(l->data.size());
  }
  std::vector<std::uint8_t> out(AlignUp(at, 8), 0);

  auto indexOf = [](const auto& list, const auto* item) {
    return static_cast<std::size_t>(std::find(list.begin(), list.end(), item) - list.begin());
  };
  for (std::size_t d = 0; d < directories.size(); ++d) {
    const auto& dir = *directories[d];
    const std::size_t base = dirOffset[d];
    const auto namedCount = std::count_if(dir.begin(), dir.end(), [](const Node& n) { return n.named; });
    Put(out, base + 12, static_cast<std::uint32_t>(namedCount), 2);
    Put(out, base + 14, static_cast<std::uint32_t>(dir.size() - namedCount), 2);
    for (std::size_t i = 0; i < dir.size(); ++i) {
      const Node& n = dir[i];
      const std::size_t e = base + 16 + 8 * i;
      Put(out, e, n.named ? 0x80000000u | nameOffset[indexOf(names, &n)] : n.id, 4);
      // collect stored the address of n.children for this subdirectory, so the search by address
      // finds it. The high bit marks an entry that leads to another table.
      Put(out, e + 4,
          n.leaf ? entryOffset[indexOf(leaves, &n)]
                 : 0x80000000u | dirOffset[indexOf(directories, &n.children)],
          4);
    }
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    Put(out, nameOffset[i], static_cast<std::uint32_t>(names[i]->name.size()), 2);
    for (std::size_t c = 0; c < names[i]->name.size(); ++c)
      Put(out, nameOffset[i] + 2 + 2 * c, names[i]->name[c], 2);
  }
  for (std::size_t i = 0; i < leaves.size(); ++i) {
    // This is an RVA, so the result fits just the address passed in and cannot be moved without
    // being written again.
    Put(out, entryOffset[i], rva + dataOffset[i], 4);
    Put(out, entryOffset[i] + 4, static_cast<std::uint32_t>(leaves[i]->data.size()), 4);
    Put(out, entryOffset[i] + 8, leaves[i]->codePage, 4);
    std::copy(leaves[i]->data.begin(), leaves[i]->data.end(), out.begin() + dataOffset[i]);
  }
  return out;
}

// A string block holds 16 counted UTF-16 strings.
std::vector<std::u16string> DecodeBlock(const std::vector<std::uint8_t>& data) {
  std::vector<std::u16string> strings(16);
  std::size_t at = 0;
  for (auto& s : strings) {
    // A short block leaves the remaining strings empty; the result still has 16, so an index of id
    // % 16 stays in range.
    if (at + 2 > data.size()) break;
    const std::size_t length = data[at] | data[at + 1] << 8;
    at += 2;
    for (std::size_t c = 0; c < length && at + 2 <= data.size(); ++c, at += 2)
      s.push_back(static_cast<char16_t>(data[at] | data[at + 1] << 8));
  }
  return strings;
}

// The length is a 16-bit count of code units, so a string must not exceed 0xFFFF of them. An empty
// string still takes its two length bytes, which keeps the later ones in their slots.
std::vector<std::uint8_t> EncodeBlock(const std::vector<std::u16string>& strings) {
  std::vector<std::uint8_t> out;
  for (const auto& s : strings) {
    out.push_back(static_cast<std::uint8_t>(s.size()));
    out.push_back(static_cast<std::uint8_t>(s.size() >> 8));
    for (const char16_t c : s) {
      out.push_back(static_cast<std::uint8_t>(c));
      out.push_back(static_cast<std::uint8_t>(c >> 8));
    }
  }
  return out;
}

Node* FindId(std::vector<Node>& dir, std::uint32_t id) {
  for (auto& n : dir)
    if (!n.named && n.id == id) return &n;
  return nullptr;
}

}  // namespace

std::vector<std::uint8_t> SetStringResource(const std::vector<std::uint8_t>& image, std::uint16_t id,
                                            const std::u16string& text) {
  if (text.size() > 0xFFFF) throw PackError("title", "too long for a string resource");
  const PeLayout pe(image);
  if (pe.directoryCount <= kResourceDirectory)
    throw PackError("runtime", "executable has no resource directory entry");
  std::vector<Node> root = ReadTree(image, pe);

  // Blocks are numbered from 1: id 40 is slot 8 of block 3, since 40 / 16 is 2 and 40 % 16 is 8.
  const std::uint32_t blockId = id / 16 + 1u;
  Node* type = FindId(root, kStringType);
  if (!type) {
    root.push_back(Node{.id = kStringType});
    // Taken after push_back, since growing the vector may move its nodes. The position at the end
    // does not matter, as WriteTree sorts.
    type = &root.back();
  }
  Node* block = FindId(type->children, blockId);
  if (!block) {
    type->children.push_back(Node{.id = blockId});
    block = &type->children.back();
  }
  if (block->children.empty())
    block->children.push_back(
        Node{.id = 0, .leaf = true, .data = EncodeBlock(std::vector<std::u16string>(16))});
  for (auto& language : block->children) {
    if (!language.leaf) throw PackError("runtime", "malformed string table resource");
    // Decoding and encoding the whole block keeps the other 15 strings while this one is replaced.
    auto strings = DecodeBlock(language.data);
    strings[id % 16] = text;
    language.data = EncodeBlock(strings);
  }

  // The new section goes after every existing one, in the image and in the file.
  std::vector<std::uint8_t> out = image;
  const std::uint32_t sectionAlign = pe.SectionAlignment(image), fileAlign = pe.FileAlignment(image);
  std::uint32_t nextRva = 0;
  // The loader wants sections back to back in memory: the next one starts where the last one's
  // virtual size, rounded up to the section alignment, ends.
  for (const auto& s : pe.sections)
    nextRva = std::max(nextRva, s.virtualAddress + (s.virtualSize ? s.virtualSize : s.rawSize));
  // A last section at 0x2000 with virtual size 0x1234 ends at 0x3234, so with an alignment of
  // 0x1000 the new one starts at 0x4000.
  nextRva = AlignUp(nextRva, sectionAlign);
  const std::vector<std::uint8_t> tree = WriteTree(root, nextRva);
  const std::size_t header =
      pe.sections.empty() ? pe.optionalHeader : pe.sections.back().header + kSectionHeaderSize;
  // The new header must end before the first section data. Sections without raw data are passed
  // over, as their pointer can be 0 and would leave no room.
  std::size_t firstRaw = pe.SizeOfHeaders(image);
  for (const auto& s : pe.sections)
    if (s.rawSize) firstRaw = std::min<std::size_t>(firstRaw, s.rawPointer);
  if (header + kSectionHeaderSize > firstRaw)
    throw PackError("runtime", "no room for another section header");
  // Other data may sit in the gap after the section table, so anything but zeros there refuses the
  // image. It also means that header fields not set below are already 0.
  for (std::size_t i = header; i < header + kSectionHeaderSize; ++i)
    if (out[i] != 0) throw PackError("runtime", "no room for another section header");

  const std::uint32_t rawPointer = AlignUp(static_cast<std::uint32_t>(out.size()), fileAlign);
  const std::uint32_t rawSize = AlignUp(static_cast<std::uint32_t>(tree.size()), fileAlign);
  out.resize(rawPointer + rawSize, 0);
  std::copy(tree.begin(), tree.end(), out.begin() + rawPointer);

  for (const auto& s : pe.sections) {
    // Windows finds resources through the data directory, not by section name; the rename leaves
    // the name .rsrc to the new section.
    if (std::memcmp(&out[s.header], ".rsrc\0\0\0", 8) == 0) std::memcpy(&out[s.header], ".rsrc~\0\0", 8);
  }
  std::memcpy(&out[header], ".rsrc\0\0\0", 8);
  Put(out, header + 8, static_cast<std::uint32_t>(tree.size()), 4);
  Put(out, header + 12, nextRva, 4);
  Put(out, header + 16, rawSize, 4);
  Put(out, header + 20, rawPointer, 4);
  Put(out, header + 36, kResourceCharacteristics, 4);
  Put(out, pe.sectionCountField, static_cast<std::uint32_t>(pe.sections.size() + 1), 2);
  // The image size has to cover the new section: 0x90 bytes at 0x4000 with an alignment of 0x1000
  // make it 0x5000.
  Put(out, pe.optionalHeader + 56, AlignUp(nextRva + static_cast<std::uint32_t>(tree.size()), sectionAlign),
      4);
  Put(out, pe.dataDirectories + 8 * kResourceDirectory, nextRva, 4);
  Put(out, pe.dataDirectories + 8 * kResourceDirectory + 4, static_cast<std::uint32_t>(tree.size()), 4);
  UpdatePeChecksum(out);
  return out;
}

// An unused slot in a block that exists comes back as an empty string, not as no value.
std::optional<std::u16string> ReadStringResource(const std::vector<std::uint8_t>& image, std::uint16_t id) {
  try {
    const PeLayout pe(image);
    std::vector<Node> root = ReadTree(image, pe);
    Node* type = FindId(root, kStringType);
    Node* block = type ? FindId(type->children, id / 16 + 1u) : nullptr;
    if (!block || block->children.empty() || !block->children[0].leaf) return std::nullopt;
    return DecodeBlock(block->children[0].data)[id % 16];
  } catch (const PackError&) {
    return std::nullopt;
  }
}

void UpdatePeChecksum(std::vector<std::uint8_t>& file) {
  const PeLayout pe(file);
  const std::size_t field = pe.optionalHeader + 64;
  // The sum is taken with its own field as zero, so a second call on the same file gives the same
  // value.
  Put(file, field, 0, 4);
  std::uint64_t sum = 0;
  for (std::size_t i = 0; i + 1 < file.size(); i += 2) {
    sum += file[i] | file[i + 1] << 8;
    // Folds the carry back into the low 16 bits: 0xFFFF + 2 is 0x10001 and becomes 2.
    sum = (sum & 0xFFFF) + (sum >> 16);
  }
  // An odd last byte counts as a word with a zero high byte. The carry it may cause is folded
  // below, before the file size is added unfolded.
  if (file.size() % 2) sum += file.back();
  sum = (sum & 0xFFFF) + (sum >> 16);
  sum = (sum & 0xFFFF) + (sum >> 16);
  Put(file, field, static_cast<std::uint32_t>(sum + file.size()), 4);
}

}  // namespace parlo::pack
