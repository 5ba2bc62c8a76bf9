// UpdateSelfTest: the test program an update package runs from its
// TestSuite ("\hdd\TestSuite\SelfTest.exe"). It runs from the USB drive,
// where none of the console's libraries lie, so it uses the C library only:
// it looks at the device's volumes and writes what it found to
// "\Storage Card\SelfTest.log". Exit code 0 when every volume is there.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main() {
    const char* root = std::getenv("VELMORA_DEVICE_ROOT");
    if (!root || !*root) return 2;
    const char* const volumes[] = {"Nand Flash", "NAND", "Storage Card"};
    std::string report = "Velmora self test\n";
    bool all = true;
    for (const char* volume : volumes) {
        struct stat st;
        const bool present = stat((std::string(root) + "/" + volume).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        report += std::string(volume) + (present ? ": present\n" : ": missing\n");
        all = all && present;
    }
    report += all ? "result: passed\n" : "result: failed\n";
    FILE* log = fopen((std::string(root) + "/Storage Card/SelfTest.log").c_str(), "w");
    if (log) {
        fputs(report.c_str(), log);
        fclose(log);
    }
    return all ? 0 : 1;
}
