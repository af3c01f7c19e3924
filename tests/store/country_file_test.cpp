#include "store/country_file.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tallyrig {
namespace {

constexpr std::string_view kRows =
    "K,United States,291,NA,5,8,37.53,91.67,5.0,AA K N W =W1AW/KH6 KG4(8)[11];\n"
    "*IT9,Sicily,248,EU,15,28,37.50,-14.00,-1.0,IT9 IY9;\r\n"
    "I,Italy,248,EU,15,28,42.82,-12.58,-1.0,I;\n"
    "\n";

TEST(CountryFile, ReadsRowsWithTheirPrefixesAndWaeMarks) {
    std::string error;
    const auto file = CountryFile::parseCsv(kRows, error);
    ASSERT_TRUE(file) << error;
    ASSERT_EQ(file->entities().size(), 3u);
    const CountryEntity& usa = file->entities()[0];
    EXPECT_EQ(usa.name, "United States");
    EXPECT_EQ(usa.dxcc, 291);
    EXPECT_EQ(usa.continent, "NA");
    EXPECT_EQ(usa.cqZone, 5);
    EXPECT_EQ(usa.ituZone, 8);
    EXPECT_EQ(usa.prefixes,
              (std::vector<std::string>{"AA", "K", "N", "W", "=W1AW/KH6", "KG4(8)[11]"}));
    EXPECT_TRUE(file->entities()[1].waeOnly);
    EXPECT_EQ(file->entities()[1].prefixes.back(), "IY9");

    // A WAE-only row shares its parent's code but never stands for the entity.
    ASSERT_NE(file->entity(248), nullptr);
    EXPECT_EQ(file->entity(248)->name, "Italy");
    EXPECT_EQ(file->entity(1), nullptr);
    ASSERT_EQ(file->currentEntities().size(), 2u);
    EXPECT_EQ(file->currentEntities()[1]->name, "Italy");
}

TEST(CountryFile, RefusesWhatIsNoCountryFile) {
    for (std::string_view text : {"", "\n\n", "just text\n",
                                  "K,United States,291,NA,5,8,37.53,91.67,5.0,K;\nK,USA,x,NA,5\n",
                                  "K,United States,two,NA,5,8,37.53,91.67,5.0,K;\n"}) {
        std::string error;
        EXPECT_FALSE(CountryFile::parseCsv(text, error)) << text;
        EXPECT_FALSE(error.empty());
    }
    std::string error;
    EXPECT_FALSE(CountryFile::load("/nonexistent/cty.csv", error));
    EXPECT_EQ(error, "cannot be read");
}

TEST(CountryFile, ReadsDebiansCountryFileWhenInstalled) {
    if (!std::filesystem::exists(kDefaultCountryFile)) GTEST_SKIP() << "hamradio-files absent";
    std::string error;
    const auto file = CountryFile::load(std::string(kDefaultCountryFile), error);
    ASSERT_TRUE(file) << error;
    EXPECT_GT(file->currentEntities().size(), 300u);
    ASSERT_NE(file->entity(291), nullptr);
    EXPECT_EQ(file->entity(291)->name, "United States");
}

}  // namespace
}  // namespace tallyrig
