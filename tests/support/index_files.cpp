/*
 * Creates and damages index files for tests and decodes them straight from their bytes, so that
 * assertions do not depend on the code that maintains the index. The header supplies the entry
 * length that node decoding needs, and tree_shape walks the decoded nodes from the root down.
 */
#include "tests/support/index_files.h"

#include "runtime/core/sys.h"

void write_index_file(const std::string& path, const IndexSpec& spec) {
  RecordFile file{spec.node_size, std::vector<Bytes>(spec.node_capacity, free_record(spec.node_size)),
                  Bytes(32, 0)};
  file.next_free = 1;
  file.records_used = 0;
  file.capacity = spec.node_capacity;
  file.highest_used = 0;
  put16(file.header_record, 22, spec.entry_length);
  put16(file.header_record, 24, spec.max_entries);
  put16(file.header_record, 26, spec.max_height);
  file.header_record[28] = 'N';
  write_record_file(path, file);
}

std::string company_file_path(const std::string& dir, const std::string& application,
                              const std::string& company, int number) {
  char name[8];
  std::snprintf(name, sizeof name, "%02d", number);
  return dir + application + company + name + ".DAT";
}

void patch_file(const std::string& path, long offset, const Bytes& bytes) {
  // Mode r+b changes bytes in place and keeps the rest of the file; w would empty it. A file that
  // cannot be opened is left alone without a report.
  FILE* f = std::fopen(path.c_str(), "r+b");
  if (!f) return;
  std::fseek(f, offset, SEEK_SET);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

Bytes be32_bytes(int32_t value) {
  Bytes b(4);
  put32(b, 0, value);
  return b;
}

int open_shared(const std::string& path) {
  std::string name = path;
  int16_t handle = -1;
  sys_request(SYS_OPEN, name.data(), 0, &handle);
  return handle;
}

static int get16(const Bytes& b, int offset) { return (b[offset] << 8) | b[offset + 1]; }

StoredIndexHeader read_stored_index_header(const std::string& path) {
  Bytes b = read_file_bytes(path);
  // A file shorter than the header reads as if the rest were zero.
  b.resize(32, 0);
  return StoredIndexHeader{get32(b, 0),  get32(b, 4),  get32(b, 8),  get32(b, 16),
                           get16(b, 20), get16(b, 22), get16(b, 24), get16(b, 26), b[28]};
}

StoredNode read_stored_node(const std::string& path, int node_size, int32_t n) {
  StoredIndexHeader h = read_stored_index_header(path);
  Bytes all = read_file_bytes(path);
  // Node n starts at n times the node size, which leaves the first slot to the header. The file
  // must hold the whole node.
  Bytes node(all.begin() + static_cast<long>(n) * node_size,
             all.begin() + static_cast<long>(n + 1) * node_size);
  StoredNode out{};
  out.free = node[0] == 0xFF && node[1] == 0xFF && node[2] == 0xFF && node[3] == 0xFF &&
             node[4] == 0xFF && node[5] == 0xFF;
  if (out.free) return out;
  out.count = get16(node, 0);
  // After the 2-byte count, pointers and entries alternate, beginning and ending with a pointer.
  // With 8-byte entries a slot is 12 bytes: pointers at 2, 14 and 26, entries at 6 and 18.
  int slot = h.entry_length + 4;
  for (int i = 0; i <= out.count && 2 + i * slot + 4 <= node_size; ++i) {
    out.pointers.push_back(get32(node, 2 + i * slot));
    if (i < out.count)
      out.entries.emplace_back(node.begin() + 6 + i * slot,
                               node.begin() + 6 + i * slot + h.entry_length);
  }
  return out;
}

Bytes make_entry(const std::string& key, int key_length, int32_t record) {
  Bytes entry(key.begin(), key.end());
  // A longer key is cut to key_length. Key AB with length 4 and record 258 gives A, B, 0, 0, 0, 0,
  // 1, 2.
  entry.resize(key_length, 0);
  entry.resize(key_length + 4);
  put32(entry, key_length, record);
  return entry;
}

static std::string key_text(const Bytes& entry, int key_length) {
  std::string text;
  for (int i = 0; i < key_length && entry[i] != 0; ++i) text += static_cast<char>(entry[i]);
  return text;
}

static std::string node_shape(const std::string& path, int node_size, int32_t n, int level,
                              int height, int key_length) {
  StoredNode node = read_stored_node(path, node_size, n);
  std::string text = "(";
  // Runs once more than there are entries, since the last child follows the last entry. Pointers
  // are followed only above the leaf level, where level equals height.
  for (int i = 0; i <= node.count; ++i) {
    if (level < height) {
      if (i > 0) text += " ";
      text += node_shape(path, node_size, node.pointers[i], level + 1, height, key_length);
    }
    if (i == node.count) break;
    if (i > 0 || level < height) text += " ";
    text += key_text(node.entries[i], key_length);
  }
  return text + ")";
}

std::string tree_shape(const std::string& path, int node_size) {
  StoredIndexHeader h = read_stored_index_header(path);
  // An empty tree has no root to read, so the walk must not start.
  if (h.tree_height == 0) return "()";
  return node_shape(path, node_size, h.root_node, 1, h.tree_height, h.entry_length - 4);
}
