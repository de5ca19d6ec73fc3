// A second start for the hand-over tests, in a process of its own. It
// claims the program's name and, when another process holds it, hands over
// its argument. It prints what happened and exits with a code for it.
#include <QCoreApplication>

#include <cstdio>
#include <string>

#include "platform/instance/instance_link.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const std::string line = argc > 1 ? argv[1] : "";
    switch (Instance_Claim()) {
        case InstanceRole::First:
            std::puts("first");
            return 20;
        case InstanceRole::Alone:
            std::puts("alone");
            return 21;
        case InstanceRole::Second:
            break;
    }
    const HandOverResult result = Instance_HandOver(line);
    switch (result) {
        case HandOverResult::TakenOver:
            std::puts("taken over");
            return 0;
        case HandOverResult::NoFirstInstance:
            std::puts("no first instance");
            return 11;
        case HandOverResult::OtherUser:
            std::puts("other user");
            return 12;
        case HandOverResult::Failed:
            std::puts("failed");
            return 13;
    }
    return 1;
}
