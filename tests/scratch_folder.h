// SPDX-License-Identifier: MIT
// The one scratch folder of the tests: a new, empty folder under /tmp for a
// test's files, removed with all it holds (parts made unreadable included)
// when the object goes unless kept. No GoogleTest here, so fuzz targets and
// the stand-alone soak runs use it too.
#ifndef LAPOZO_TESTS_SCRATCH_FOLDER_H
#define LAPOZO_TESTS_SCRATCH_FOLDER_H

#include <dirent.h>
#include <stdlib.h>

#include <cstdlib>
#include <string>
#include <vector>

class scratch_folder {
  public:
    // /tmp/lapozo-KIND-XXXXXX; path() is empty when no folder could be made.
    explicit scratch_folder(const std::string& kind = "test") {
        std::string t = "/tmp/lapozo-" + kind + "-XXXXXX";
        if (::mkdtemp(&t[0])) path_ = t;
    }
    ~scratch_folder() {
        if (!path_.empty() && !kept_)
            std::system(("chmod -R u+rwx '" + path_ + "' 2>/dev/null; rm -rf '" + path_ + "'").c_str());
    }
    scratch_folder(const scratch_folder&) = delete;
    scratch_folder& operator=(const scratch_folder&) = delete;

    bool made() const { return !path_.empty(); }
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // The folder stays when the object goes: what a failed run leaves for a look.
    void keep() { kept_ = true; }

  private:
    std::string path_;
    bool kept_ = false;
};

// A folder's entries in the order it gives them, "." and ".." left out.
inline std::vector<std::string> folder_entries(const std::string& dir) {
    std::vector<std::string> out;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") out.push_back(e->d_name);
        ::closedir(d);
    }
    return out;
}

#endif
