// velmora-cloudd: the cloud stand-in as a process.
//
//   velmora-cloudd [--http-port N] [--https-port N] [--cert FILE]
//                  [--location HOST:PORT/PATH] [--insecure-location]
//
// Prints "http <port>" and "https <port>" once it listens, writes its
// certificate (PEM) to FILE when given, and then reads commands from its
// standard input, one a line, until "quit" or the end of input:
//   fault key=value ...   misbehave (keys: command, sub, times, http, type,
//                         delay, stall, close, status, truncate, extra,
//                         length, wrongsub, first; numbers decimal or 0x hex)
//   clear                 behave again
//   account XID PIN NAME  add an account
//   workouts              print the number of finished workouts received
#include "CloudServer.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

int Number(const std::string& text) { return (int)std::strtol(text.c_str(), nullptr, 0); }

void Usage() {
    std::fprintf(stderr,
                 "usage: velmora-cloudd [--http-port N] [--https-port N] [--cert FILE] "
                 "[--location HOST:PORT/PATH] [--insecure-location]\n");
}

}  // namespace

int main(int argc, char** argv) {
    int httpPort = 0, httpsPort = 0;
    std::string certFile, location;
    bool secure = true;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--http-port" && i + 1 < argc) httpPort = Number(argv[++i]);
        else if (a == "--https-port" && i + 1 < argc) httpsPort = Number(argv[++i]);
        else if (a == "--cert" && i + 1 < argc) certFile = argv[++i];
        else if (a == "--location" && i + 1 < argc) location = argv[++i];
        else if (a == "--insecure-location") secure = false;
        else {
            Usage();
            return 2;
        }
    }
    cloudtest::CloudServer server;
    if (!server.Start(httpPort, httpsPort)) {
        std::fprintf(stderr, "velmora-cloudd: cannot listen\n");
        return 1;
    }
    if (!location.empty()) {
        size_t colon = location.find(':'), slash = location.find('/', colon == std::string::npos ? 0 : colon);
        std::string host = location.substr(0, colon);
        int port = colon == std::string::npos ? server.HttpsPort() : Number(location.substr(colon + 1, slash - colon - 1));
        std::string path = slash == std::string::npos ? "/" : location.substr(slash);
        server.SetLocation(host, port, path, secure);
    } else if (!secure) {
        server.SetLocation("localhost", server.HttpPort(), "/kora", false);
    }
    if (!certFile.empty()) {
        std::ofstream out(certFile, std::ios::binary | std::ios::trunc);
        out << server.CertificatePem();
        if (!out) {
            std::fprintf(stderr, "velmora-cloudd: cannot write %s\n", certFile.c_str());
            return 1;
        }
    }
    std::printf("http %d\nhttps %d\n", server.HttpPort(), server.HttpsPort());
    std::fflush(stdout);
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream words(line);
        std::string command;
        words >> command;
        if (command == "quit") break;
        if (command == "clear") {
            server.ClearFault();
        } else if (command == "fault") {
            cloudtest::Fault f;
            std::string pair;
            while (words >> pair) {
                size_t eq = pair.find('=');
                std::string key = pair.substr(0, eq), value = eq == std::string::npos ? "1" : pair.substr(eq + 1);
                if (key == "command") f.command = Number(value);
                else if (key == "sub") f.subCommand = Number(value);
                else if (key == "times") f.times = Number(value);
                else if (key == "http") f.httpStatus = Number(value);
                else if (key == "type") f.contentType = value;
                else if (key == "delay") f.delayMs = Number(value);
                else if (key == "stall") f.stall = Number(value) != 0;
                else if (key == "close") f.close = Number(value) != 0;
                else if (key == "status") f.errorStatus = Number(value);
                else if (key == "truncate") f.truncateTo = Number(value);
                else if (key == "extra") f.extraBytes = Number(value);
                else if (key == "length") f.lengthField = Number(value);
                else if (key == "wrongsub") f.wrongSubCommand = Number(value);
                else if (key == "first") f.firstPayloadByte = Number(value);
            }
            server.SetFault(f);
        } else if (command == "account") {
            cloudtest::Account a;
            words >> a.xid >> a.pin;
            std::getline(words, a.fullName);
            while (!a.fullName.empty() && a.fullName[0] == ' ') a.fullName.erase(0, 1);
            a.weightTenths = 1600;
            a.birthYear = 1990;
            a.birthMonth = 5;
            a.birthDay = 17;
            a.acceptedTerms = 1;
            server.AddAccount(a);
        } else if (command == "workouts") {
            std::printf("%zu\n", server.Workouts().size());
        } else if (!command.empty()) {
            std::printf("? %s\n", command.c_str());
        }
        std::fflush(stdout);
    }
    server.Stop();
    return 0;
}
