// faulty_print_server FAULT: serves on the loopback address with that fault (silent,
// endless-headers, endless-body, garbage), prints the address CUPS_SERVER takes on one line and
// goes on until it is sent SIGTERM or SIGINT.
#include <csignal>
#include <cstdio>
#include <exception>

#include "faulty_print_server.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: faulty_print_server silent|endless-headers|endless-body|garbage\n");
        return 2;
    }
    // Taken by sigwait below, never delivered: the server's threads all see them blocked.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTERM);
    sigaddset(&stop, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);
    try {
        const FaultyPrintServer server(FaultyPrintServer::byName(argv[1]));
        std::printf("%s\n", server.address().c_str());
        std::fflush(stdout);
        int signal = 0;
        sigwait(&stop, &signal);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "faulty_print_server: %s\n", e.what());
        return 1;
    }
    return 0;
}
