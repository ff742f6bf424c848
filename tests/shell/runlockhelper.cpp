// Stand-in for the program's start for the single-instance test: takes the
// lock like main does, prints "started" or "running" and, with "hold", keeps
// the lock until its standard input closes.
#include "multiplerundetector.h"

#include <QCoreApplication>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString folder = args.value(1);
    const bool hold = args.value(2) == QLatin1String("hold");

    using kez::dman::etc::MultipleRunDetector;
    const auto detector = folder.isEmpty() || folder == QLatin1String("-")
                              ? std::make_unique<MultipleRunDetector>()
                              : std::make_unique<MultipleRunDetector>(folder);
    std::puts(detector->alreadyRunning() ? "running" : "started");
    std::fflush(stdout);
    if (detector->alreadyRunning())
        return 1;
    if (hold) {
        std::string line;
        while (std::getline(std::cin, line)) {
        }
    }
    return 0;
}
