#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::fprintf(stderr, "usage: camdeck-cli scan FOLDER [--json] [--minutes]\n");
    return 2;
}
