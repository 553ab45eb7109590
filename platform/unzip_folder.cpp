/*
 * An empty UnzipFolder makes MakeUnzipFolder return false, with nothing created.
 */
#include "unzip_folder.h"

#include "base_folders.h"
#include "user_folders.h"

std::string UnzipFolder() {
    return XdgBaseFolder("XDG_CACHE_HOME", ".cache");
}

bool MakeUnzipFolder() {
    return MakeFolderWithParents(UnzipFolder());
}
