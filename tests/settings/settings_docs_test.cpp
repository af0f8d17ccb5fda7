// The XScreenSaver entry (data/halvarn.xml) and the manual page (data/halvarn.6x) against the
// settings table: every option in both with its words, range and default, and nothing in
// either that the table does not have.
#include <gtest/gtest.h>

#include <QFile>
#include <QXmlStreamReader>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "settings/settings_table.h"

namespace halvarn {
namespace {

std::string DataFile(const char* name) { return std::string(std::getenv("HALVARN_SOURCE_DIR")) + "/data/" + name; }

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// One option as a control of the XML entry passes it: "--cloudiness low", "--delay %".
struct XmlArgument {
  std::string option;  // without its dashes
  std::string value;   // empty for a flag, "%" for a number control's value
  std::string element;
  std::map<std::string, std::string> attributes;
};

std::vector<XmlArgument> XmlArguments() {
  QFile file(QString::fromStdString(DataFile("halvarn.xml")));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
  std::vector<XmlArgument> arguments;
  QXmlStreamReader xml(&file);
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    std::map<std::string, std::string> attributes;
    for (const QXmlStreamAttribute& a : xml.attributes()) {
      attributes[a.name().toString().toStdString()] = a.value().toString().toStdString();
    }
    for (const char* name : {"arg", "arg-set", "arg-unset"}) {
      if (!attributes.contains(name)) continue;
      std::istringstream words(attributes[name]);
      XmlArgument argument{"", "", xml.name().toString().toStdString(), attributes};
      words >> argument.option >> argument.value;
      argument.option.erase(0, argument.option.find_first_not_of('-'));
      arguments.push_back(argument);
    }
  }
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  return arguments;
}

// A section of the manual page as plain text by its tags: the options of each ".TP" tag line
// ("\-\-help\fR, \fB\-h": help and h), or the tag itself ("texture size"), with the paragraph
// under it; roff's font changes and escaped dashes made plain.
std::map<std::string, std::string> ManSection(const std::string& heading, bool tagsAreOptions) {
  std::ifstream page(DataFile("halvarn.6x"));
  EXPECT_TRUE(page.good());
  std::map<std::string, std::string> paragraphs;
  std::vector<std::string> tags;
  bool inSection = false;
  bool tagNext = false;
  const std::regex font(R"(\\f[BIRP])");
  const std::regex option(R"((^|[\s,])--?([a-z][a-z-]*))");
  for (std::string line; std::getline(page, line);) {
    line = std::regex_replace(std::regex_replace(line, std::regex(R"(\\-)"), "-"), font, "");
    if (line.starts_with(".SH")) inSection = line == ".SH " + heading;
    if (!inSection) continue;
    if (line.starts_with(".TP")) {
      tagNext = true;
      tags.clear();
    } else if (line.starts_with(".PP") || line.starts_with(".SH")) {
      tags.clear();
    } else if (tagNext) {
      tagNext = false;
      const std::string tag = line.substr(line.find(' ') + 1);
      if (!tagsAreOptions) tags.push_back(tag);
      for (std::sregex_iterator i(tag.begin(), tag.end(), option), end; tagsAreOptions && i != end; ++i) {
        tags.push_back((*i)[2]);
      }
      for (const std::string& t : tags) paragraphs[t];
    } else {
      for (const std::string& t : tags) paragraphs[t] += line + "\n";
    }
  }
  return paragraphs;
}

// The words stand in the text on their own, in any case.
bool HasWord(const std::string& text, const std::string& words) {
  const std::string literal = std::regex_replace(Lower(words), std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)");
  return std::regex_search(Lower(text), std::regex("(^|[^a-z0-9])" + literal + "([^a-z0-9]|$)"));
}

// Words as the pages list them: "random, low, medium or high".
std::string Listed(std::span<const char* const> words) {
  std::string listed;
  for (std::size_t i = 0; i < words.size(); ++i) {
    listed += i == 0 ? "" : i + 1 == words.size() ? " or " : ", ";
    listed += words[i];
  }
  return listed;
}

std::string Range(const SettingRow& row) { return std::to_string(row.low) + " to " + std::to_string(row.high); }

// What the XML passes must be an option of the table, with a value the option takes; a number
// control stays within the option's range and starts at its default.
TEST(SettingsDocs, EveryOptionOfTheXmlEntryIsInTheTable) {
  const std::vector<XmlArgument> arguments = XmlArguments();
  ASSERT_FALSE(arguments.empty());
  for (const XmlArgument& argument : arguments) {
    const SettingRow* row = FindHostOption(argument.option);
    ASSERT_NE(row, nullptr) << "--" << argument.option << " is in halvarn.xml but not in the settings table";
    EXPECT_TRUE(row->settingsControl) << argument.option;
    if (argument.value.empty()) {
      EXPECT_EQ(row->value, OptionValue::None) << argument.option;
    } else if (argument.value == "%") {
      ASSERT_EQ(row->value, OptionValue::Number) << argument.option;
      EXPECT_GE(std::stoi(argument.attributes.at("low")), row->low) << argument.option;
      EXPECT_LE(std::stoi(argument.attributes.at("high")), row->high) << argument.option;
      EXPECT_EQ(argument.attributes.at("default"), row->defaultText) << argument.option;
    } else {
      EXPECT_TRUE(CheckedOptionValue(*row, argument.value)) << argument.option << " " << argument.value;
    }
  }
}

// Every row marked as a control is there, with each of its words offered.
TEST(SettingsDocs, EveryControlOfTheTableIsInTheXmlEntry) {
  const std::vector<XmlArgument> arguments = XmlArguments();
  for (const SettingRow& row : SettingsTable()) {
    if (!row.settingsControl) continue;
    std::set<std::string> values;
    for (const XmlArgument& a : arguments) {
      if (a.option == row.option) values.insert(Lower(a.value));
    }
    EXPECT_FALSE(values.empty()) << "--" << row.option << " has no control in halvarn.xml";
    for (const char* word : row.words) {
      EXPECT_TRUE(values.contains(word)) << row.option << " " << word;
    }
    if (row.value == OptionValue::Number) {
      EXPECT_TRUE(values.contains("%")) << row.option;
    }
  }
}

// The OPTIONS section names the table's options and no other, each with its words, its range
// and the default of an option that is not stored.
TEST(SettingsDocs, TheManualPageDescribesEachOptionOfTheTable) {
  const std::map<std::string, std::string> described = ManSection("OPTIONS", true);
  std::set<std::string> options;
  for (const SettingRow& row : SettingsTable()) {
    if (*row.option == '\0') continue;
    options.insert(row.option);
    const auto found = described.find(row.option);
    ASSERT_NE(found, described.end()) << "--" << row.option << " is not in halvarn.6x";
    EXPECT_TRUE(row.words.empty() || HasWord(found->second, Listed(row.words))) << row.option;
    if (row.value == OptionValue::Number) {
      EXPECT_TRUE(HasWord(found->second, Range(row))) << row.option;
    }
    if (row.storedForm == StoredForm::None && *row.defaultText) {
      EXPECT_TRUE(HasWord(found->second, std::string("the default is ") + row.defaultText)) << row.option;
    }
  }
  for (const auto& [option, paragraph] : described) {
    EXPECT_TRUE(options.contains(option)) << "--" << option << " is in halvarn.6x but not in the settings table";
  }
}

// The SETTINGS section gives each stored key with its words or range and its default.
TEST(SettingsDocs, TheManualPageGivesEachStoredSettingItsDefault) {
  const std::map<std::string, std::string> described = ManSection("SETTINGS", false);
  std::set<std::string> keys;
  for (const SettingRow& row : SettingsTable()) {
    if (row.storedForm == StoredForm::None) continue;
    keys.insert(row.storedKey);
    const auto found = described.find(row.storedKey);
    ASSERT_NE(found, described.end()) << row.storedKey << " is not in halvarn.6x";
    if (*row.defaultText) {
      EXPECT_TRUE(HasWord(found->second, std::string("(default ") + row.defaultText + ")")) << row.storedKey;
    }
    EXPECT_TRUE(row.words.empty() || HasWord(found->second, Listed(row.words))) << row.storedKey;
    if (row.value == OptionValue::Number) {
      EXPECT_TRUE(HasWord(found->second, Range(row))) << row.storedKey;
    }
  }
  for (const auto& [key, paragraph] : described) EXPECT_TRUE(keys.contains(key)) << key << " is not stored";
}

}  // namespace
}  // namespace halvarn
