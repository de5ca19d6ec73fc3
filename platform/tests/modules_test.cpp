// The modules loaded on first use: found beside the program or in the
// build's folder of them, refused when of another version, and a missing
// one named in the reason its feature reports.
#include <gtest/gtest.h>

#include <string>

#include "platform/modules.h"
#include "platform/modules/print_server_module.h"
#include "platform/modules/secret_module.h"
#include "platform/modules/web_module.h"
#include "platform/web_transfer.h"

namespace {

struct ModuleCase {
    const char* name;
    unsigned version;
};

class EveryModule : public ::testing::TestWithParam<ModuleCase> {};

TEST_P(EveryModule, LoadsWithItsTableAndRefusesAnotherVersion) {
    const ModuleCase& m = GetParam();
    std::string why;
    EXPECT_NE(L20_ModuleTable(m.name, m.version, &why), nullptr) << why;
    why.clear();
    EXPECT_EQ(L20_ModuleTable(m.name, m.version + 1, &why), nullptr);
    EXPECT_NE(why.find("version " + std::to_string(m.version + 1)), std::string::npos) << why;
    // Asked again, the same module answers the same table.
    EXPECT_EQ(L20_ModuleTable(m.name, m.version, nullptr), L20_ModuleTable(m.name, m.version, nullptr));
}

INSTANTIATE_TEST_SUITE_P(Modules, EveryModule,
                         ::testing::Values(ModuleCase{WebModule::kModule, WebModule::kVersion},
                                           ModuleCase{SecretModule::kModule, SecretModule::kVersion},
                                           ModuleCase{PrintServerModule::kModule, PrintServerModule::kVersion}));

TEST(Modules, AMissingModuleIsNamedWithTheFoldersLookedIn) {
    std::string why;
    EXPECT_EQ(L20_ModuleTable("jwnosuchmodule", 1, &why), nullptr);
    EXPECT_NE(why.find("libjwnosuchmodule.so"), std::string::npos) << why;
    EXPECT_NE(why.find(L20_BuildModuleDir()), std::string::npos) << why;
    EXPECT_NE(why.find("not found"), std::string::npos) << why;
}

TEST(Modules, AModuleNameIsAFileNameNeverAPath) {
    std::string why;
    for (const char* name : {"../shell/jwnet", "/tmp/jwnet", "", "."}) {
        EXPECT_EQ(L20_ModuleTable(name, WebModule::kVersion, &why), nullptr) << name;
        EXPECT_FALSE(why.empty()) << name;
    }
}

TEST(Modules, TheFoldersEndInASlashAndTheProgramsFolderHoldsIt) {
    const std::string program = L20_ProgramDir();
    ASSERT_FALSE(program.empty());
    EXPECT_EQ(program.back(), '/');
    EXPECT_EQ(program.front(), '/');
    EXPECT_EQ(L20_BuildModuleDir().back(), '/');
}

// The network's functions through the module, as its callers use them.
TEST(Modules, TheNetworkModuleWorksOutAddressesAndEndsABadTransfer) {
    EXPECT_EQ(Web_CombineUrl("http://example.org/a/b.html", "../c/d.png"), "http://example.org/c/d.png");
    EXPECT_EQ(Web_UrlPath("https://example.org/a%20b/c.html?x=1#top"), "/a b/c.html");
    const auto transfer = Web_StartDownload("file:///etc/passwd", "/dev/null");
    ASSERT_NE(transfer, nullptr);
    EXPECT_TRUE(Web_Run(*transfer, nullptr) == WebError::kBadAddress) << transfer->message();
}

}  // namespace
