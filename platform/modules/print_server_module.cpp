// The print-server module: queues and jobs over the CUPS client library,
// loaded on the first printer asked for (platform/draw/print_output.cpp).
#include <cups/cups.h>

#include "platform/modules/module_entry.h"
#include "platform/modules/print_server_module.h"

namespace {

// The server's destinations, freed with the object.
class Dests {
  public:
    Dests() : count_(cupsGetDests2(CUPS_HTTP_DEFAULT, &dests_)) {}
    ~Dests() { cupsFreeDests(count_, dests_); }
    Dests(const Dests&) = delete;
    Dests& operator=(const Dests&) = delete;
    // A null name asks for the default destination. The answer points into this object's list, so
    // it must not outlive the object.
    cups_dest_t* find(const char* name) const { return cupsGetDest(name, nullptr, count_, dests_); }
    int count() const { return count_; }
    const cups_dest_t& at(int i) const { return dests_[i]; }

  private:
    // Must stay declared before count_: members are initialised in this order, and count_'s
    // initialiser fills dests_. The other way round, the null here would overwrite the fetched
    // list.
    cups_dest_t* dests_ = nullptr;
    int count_ = 0;
};

std::vector<std::string> queues() {
    const Dests dests;
    std::vector<std::string> names;
    // A queue "office" with a saved instance "draft" is listed twice by CUPS; the entry without an
    // instance stands for the queue itself.
    for (int i = 0; i < dests.count(); ++i)
        if (dests.at(i).instance == nullptr) names.emplace_back(dests.at(i).name);
    return names;
}

std::string defaultQueue() {
    const Dests dests;
    const cups_dest_t* d = dests.find(nullptr);
    return d ? d->name : std::string();
}

bool queueExists(const std::string& name) {
    return Dests().find(name.c_str()) != nullptr;
}

std::string mediaName(int width, int height) {
    const pwg_media_t* media = pwgMediaForSize(width, height);
    // Copied at once, since for a custom size the library answers a record it reuses.
    return media && media->pwg ? media->pwg : std::string();
}

int printFile(const std::string& queue, const std::string& path, const std::string& title,
              const std::vector<std::pair<std::string, std::string>>& options, std::string* error) {
    cups_option_t* list = nullptr;
    int count = 0;
    // Each call may move the list and returns the new count; a repeated name replaces the earlier
    // value, so count can stay the same.
    for (const auto& [name, value] : options) count = cupsAddOption(name.c_str(), value.c_str(), count, &list);
    const int id = cupsPrintFile2(CUPS_HTTP_DEFAULT, queue.c_str(), path.c_str(), title.c_str(), count, list);
    cupsFreeOptions(count, list);
    if (id == 0 && error) *error = cupsLastErrorString();
    return id;
}

constexpr PrintServerModule kTable{queues, defaultQueue, queueExists, mediaName, printFile};

}  // namespace

JW_MODULE_ENTRY(unsigned version) {
    return version == PrintServerModule::kVersion ? &kTable : nullptr;
}
