// Atomic replacement of compiled files.
#include "tools/arinstall/output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tools/arinstall/diagnostics.h"

int make_directories(const std::string& path) {
  // The search starts at index 1 so that a leading '/' is not taken for an empty first directory.
  // "a/b/c" makes "a", then "a/b", and the last round, with slash at npos, makes the whole path.
  for (size_t slash = path.find('/', 1); ; slash = path.find('/', slash + 1)) {
    std::string prefix = path.substr(0, slash);
    if (!prefix.empty() && mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST) {
      report_error(prefix, 0, std::string("cannot create the directory: ") + std::strerror(errno));
      return 1;
    }
    if (slash == std::string::npos) return 0;
  }
}

// Writes bytes to a new file at path; 0 or errno.
static int write_new_file(const std::string& path, const Bytes& bytes) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
  if (fd < 0) return errno;
  size_t done = 0;
  while (done < bytes.size()) {
    // write may take fewer bytes than offered, so the loop continues from where it stopped.
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      // Saved first, because close may change errno.
      int error = errno;
      close(fd);
      return error;
    }
    done += static_cast<size_t>(n);
  }
  // A failing close counts as a failed write, since some file systems report a write error only
  // then.
  return close(fd) == 0 ? 0 : errno;
}

// Staying in the target's directory keeps the rename within one file system; the process number
// keeps simultaneous runs apart.
static std::string temporary_name(const OutputFile& file) {
  return file.path + ".new" + std::to_string(getpid());
}

static void remove_temporaries(const std::vector<OutputFile>& files, size_t count) {
  for (size_t k = 0; k < count; ++k) unlink(temporary_name(files[k]).c_str());
}

// Every file is first written completely under its temporary name; only
// when all are written are they renamed into place.
int write_outputs(const std::vector<OutputFile>& files) {
  if (error_count() > 0) return 1;
  for (size_t k = 0; k < files.size(); ++k) {
    int error = write_new_file(temporary_name(files[k]), files[k].bytes);
    if (error != 0) {
      // The count k + 1 takes in the file that just failed, which may be partly written.
      remove_temporaries(files, k + 1);
      report_error(files[k].path, 0, std::string("cannot be written: ") + std::strerror(error));
      return 1;
    }
  }
  for (size_t k = 0; k < files.size(); ++k) {
    if (rename(temporary_name(files[k]).c_str(), files[k].path.c_str()) != 0) {
      // Kept before the unlink calls below can overwrite errno.
      int error = errno;
      remove_temporaries(files, files.size());
      report_error(files[k].path, 0, std::string("cannot be replaced: ") + std::strerror(error));
      return 1;
    }
  }
  return 0;
}
