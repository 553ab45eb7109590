#pragma once

// A file system of its own, small enough for a test to fill: a tmpfs mounted over a folder
// for as long as the object lives. Only a test that may mount (the superuser, allowed to by
// its container) gets one; the others fall back to a stand-in of a full disk.

#include <string>
#include <sys/mount.h>

class SmallFileSystem {
public:
    // The folder must exist; what it holds is hidden until the file system goes.
    SmallFileSystem(const std::string& folder, unsigned long long bytes, unsigned long files)
        : folder_(folder) {
        const std::string options =
            "size=" + std::to_string(bytes) + ",nr_inodes=" + std::to_string(files) + ",mode=700";
        mounted_ = ::mount("quorvane-test", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                           options.c_str()) == 0;
    }
    ~SmallFileSystem() {
        if (mounted_) {
            ::umount2(folder_.c_str(), MNT_DETACH);
        }
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool Mounted() const { return mounted_; }

private:
    std::string folder_;
    bool mounted_ = false;
};
