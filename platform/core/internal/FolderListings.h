// The case-folded listings of folders, kept while the folders stay as they
// are, so that a device path in another case than on disk resolves without
// reading a folder (DevicePath.h).
//
// A kept listing holds the folder's names by their folded form. Each folder
// kept has an inotify watch: an entry made, removed or renamed in it, by any
// process, or the folder itself moved, removed or unmounted, throws its
// listing away, and those of the folders below it, before the next lookup; a
// change of the mounts throws every listing away. Each lookup reads what
// changed with one epoll_wait that does not wait. A folder is watched before
// it is read, so a change made while it is read is seen too. Where a folder
// cannot be kept (no inotify, the watch limit, a huge folder) the answer says
// so and the caller reads the folder itself. Any thread; one lock.
#pragma once

#include <string>
#include <string_view>

namespace plat {

enum class ListingAnswer {
    Found,    // `found` names the entry
    None,     // nothing matches, or the folder cannot be read (not a folder, gone)
    Unknown,  // the folder's listing cannot be kept: read the folder
};

// `name` in the folder `folder` (host path, no trailing "/") without regard
// to case: the name itself when the folder holds it, else the smallest in
// byte order of the names equal to it after folding. In the device root
// (`atRoot`) the layer's ".system" is no entry. An exact name that is a link
// counts only when what it links to exists (as a stat of it would say).
// `maybeLink`: the entry found is a link, or its type is not known.
ListingAnswer FindInListing(const std::string& folder, std::string_view name, bool atRoot, std::string& found,
                            bool& maybeLink);

// The names of the folders kept now, for the tests.
size_t KeptListingCount();

}  // namespace plat
