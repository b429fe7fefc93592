// Company file "<app><co>DS.DAT": 216-byte records without a header.
// Record 0 is the company record (code, name, five address lines, the name
// the screen header shows); record 1 is the program location record, byte n
// the path number of program n's directory, 0 when the company does not
// have program n.
#include "runtime/core/context.h"
#include "tools/arinstall/compilers.h"
#include "tools/arinstall/encoding.h"

namespace {

// Builds two records of 216 bytes, the texts in one and the program paths in the other, and joins
// them in that order. The codes and names are read first, and an error there ends the compile;
// later checks add to a status, so one run can show several errors. The image is set only if none
// failed, but the application and company outputs may already be filled when the compile fails.
constexpr int NAME = 3;
constexpr int ADDRESS = 34;
constexpr int ADDRESS_LINES = 5;
// The fields adjoin: the name runs from 3 to 34, and five address lines of 31 bytes run from 34 to
// 189, where the header name starts.
constexpr int TEXT_SIZE = 31;
constexpr int HEADER_NAME = 189;
constexpr int HEADER_NAME_SIZE = 25;
constexpr int PROGRAM_COUNT = 100;

// The text is converted before it is measured, so the size limit applies to the bytes stored and
// not to the UTF-8 source.
int put_text(const Source& source, const YAML::Node& node, const char* what, const std::string& utf8,
             int size, Bytes& record, int offset) {
  std::string bytes;
  if (display_text(source, node, utf8, &bytes) != 0 || fits_field(source, node, what, bytes, size) != 0)
    return 1;
  put_bytes(record, offset, bytes);
  return 0;
}

int put_addresses(const Source& source, const YAML::Node& node, Bytes& record) {
  // The address may be left out; its lines then stay zero.
  if (!node.IsDefined()) return 0;
  if (!node.IsSequence() || node.size() > ADDRESS_LINES)
    return fail(source, node, "address must be a list of at most 5 lines");
  int status = 0;
  for (size_t k = 0; k < node.size(); ++k) {
    std::string line;
    if (read_scalar(source, node[k], "address line", &line) != 0) {
      status = 1;
      continue;
    }
    status |= put_text(source, node[k], "an address line", line, TEXT_SIZE, record,
                       ADDRESS + TEXT_SIZE * static_cast<int>(k));
  }
  return status;
}

int put_programs(const Source& source, const YAML::Node& node, Bytes& record) {
  if (check_map(source, node, "programs", {"path", "present"}) != 0) return 1;
  long path = 0;
  std::vector<long> present_programs;
  // The number set is read only when 'present' exists. The return below tells the cases apart: if
  // it exists, the error has already been reported, otherwise its absence is reported now.
  if (number_member(source, node, "path", 1, 255, &path) != 0 || !present(node, "present") ||
      read_number_set(source, member(node, "present"), "present", 0, PROGRAM_COUNT - 1,
                      &present_programs) != 0)
    return present(node, "present") ? 1 : fail(source, node, "'present' is missing");
  // The limits 1 to 255 make the path fit one byte and keep it distinct from 0. With path 3 and
  // programs 5 and 7 present, bytes 5 and 7 become 3.
  for (long n : present_programs) record[n] = static_cast<uint8_t>(path);
  return 0;
}

}  // namespace

int compile_company(const Source& source, Bytes* image, std::string* application,
                    std::string* company) {
  const YAML::Node& root = source.root;
  if (check_map(source, root, "the company file",
                {"application", "company", "name", "address", "header_name", "programs"}) != 0)
    return 1;
  std::string name;
  std::string header_name;
  int status = text_member(source, root, "application", application) |
               text_member(source, root, "company", company) |
               text_member(source, root, "name", &name) |
               optional_text(source, root, "header_name", "", &header_name);
  if (status != 0) return 1;
  if (application->size() != 4)
    status |= fail(source, member(root, "application"), "an application code is 4 characters");
  if (company->size() != 2 || *company == "00")
    status |= fail(source, member(root, "company"), "a company code is 2 characters other than 00");
  Bytes record(COMPANY_RECORD_SIZE, 0);
  Bytes locations(COMPANY_RECORD_SIZE, 0);
  // A code of the wrong length has only added to the status, so substr keeps a long one from
  // running into the name at byte 3.
  put_bytes(record, 0, company->substr(0, 2));
  status |= put_text(source, member(root, "name"), "the company name", name, TEXT_SIZE, record, NAME);
  status |= put_addresses(source, member(root, "address"), record);
  status |= put_text(source, member(root, "header_name"), "the header name", header_name,
                     HEADER_NAME_SIZE + 1, record, HEADER_NAME);
  if (!present(root, "programs")) status |= fail(source, root, "'programs' is missing");
  else status |= put_programs(source, member(root, "programs"), locations);
  if (status != 0) return 1;
  image->assign(record.begin(), record.end());
  image->insert(image->end(), locations.begin(), locations.end());
  return 0;
}

