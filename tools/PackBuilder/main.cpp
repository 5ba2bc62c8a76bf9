// PackBuilder strings <VelmoraStrings_xx folder> <output pack>
// PackBuilder images <folder of <id>.png> <output pack>
//
// Builds one resource pack (the format is in platform/core/README.md):
// a language library from its string table and TERMS texts, or an image
// library from its pictures. Run by the build; exits 1 with the reasons on
// any malformed source.
#include "PackSources.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc != 4 || (strcmp(argv[1], "strings") != 0 && strcmp(argv[1], "images") != 0)) {
        fprintf(stderr, "usage: PackBuilder strings|images <source folder> <output pack>\n");
        return 2;
    }
    plat::PackWriter pack;
    std::vector<std::string> errors;
    bool ok = strcmp(argv[1], "strings") == 0 ? packbuilder::AddLanguageSources(argv[2], &pack, &errors)
                                              : packbuilder::AddImageSources(argv[2], &pack, &errors);
    std::string error;
    if (ok && !packbuilder::WritePack(pack, argv[3], &error)) errors.push_back(error);
    for (const std::string& e : errors) fprintf(stderr, "PackBuilder: %s\n", e.c_str());
    return errors.empty() ? 0 : 1;
}
