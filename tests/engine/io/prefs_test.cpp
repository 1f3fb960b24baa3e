/*
 * Tests a key-value store kept in one JSON file, mostly by saving from one Prefs object and
 * loading with a fresh one, so that the compared values have really passed through the disk.
 * Damaged files, entries that cannot be held and failing saves are covered too. The fixture gives
 * each test its own folder and log capture, so errors can be counted from zero.
 */
#include "engine/io/Prefs.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "tests/engine/io/temp_folder.h"

namespace {

namespace Files = engine::Files;
namespace fs = std::filesystem;
using engine::Prefs;

class PrefsTest : public ::testing::Test {
 protected:
  engine::testing::TempFolder dir_;
  // Must stay below dir_, which it is built from: members are initialised in the order of their
  // declaration.
  fs::path file_ = dir_ / Prefs::kFileName;
  engine::LogCapture log_;
};

TEST_F(PrefsTest, RoundTripsThroughTheFileKeepingKinds) {
  {
    Prefs prefs(file_);
    EXPECT_TRUE(prefs.Load());  // no file yet
    prefs.SetInt("Hire1", 0);
    prefs.SetInt("HireTime3", -123456);
    prefs.SetFloat("MusicVolume", 0.1f);
    // The text holds quotes, backslashes and a non-ASCII letter, so it comes back unchanged only
    // if writing escapes it and loading undoes that.
    prefs.SetString("SettingsModel", R"({"Language":"de","Name":"Bär \"Eiche\""})");
    ASSERT_TRUE(prefs.Save());
  }
  std::string text = Files::ReadAllText(file_).value_or("");
  EXPECT_EQ(text.find('\n'), text.size() - 1) << "one line plus a line break: " << text;

  Prefs prefs(file_);
  ASSERT_TRUE(prefs.Load());
  EXPECT_TRUE(prefs.HasKey("Hire1"));
  EXPECT_FALSE(prefs.HasKey("Hire2"));
  EXPECT_EQ(prefs.GetInt("Hire1", 9), 0);
  EXPECT_EQ(prefs.GetInt("HireTime3"), -123456);
  EXPECT_EQ(prefs.GetFloat("MusicVolume"), 0.1f);
  EXPECT_EQ(prefs.GetString("SettingsModel"), R"({"Language":"de","Name":"Bär \"Eiche\""})");

  // A value read as another kind gives the default.
  EXPECT_EQ(prefs.GetString("Hire1", "none"), "none");
  EXPECT_EQ(prefs.GetFloat("Hire1", 2.5f), 2.5f);
  EXPECT_EQ(prefs.GetInt("MusicVolume", 7), 7);
  EXPECT_EQ(prefs.GetInt("SettingsModel", 7), 7);
  EXPECT_EQ(prefs.GetInt("Missing", 3), 3);

  // Whole floats stay floats in the file.
  prefs.SetFloat("MusicVolume", 1.0f);
  ASSERT_TRUE(prefs.Save());
  Prefs again(file_);
  ASSERT_TRUE(again.Load());
  EXPECT_EQ(again.GetFloat("MusicVolume", -1), 1.0f);
  // A bare 1 in the file would load as an int and be returned here, so the default -1 proves that
  // the kind survived.
  EXPECT_EQ(again.GetInt("MusicVolume", -1), -1);
  EXPECT_EQ(log_.Count(engine::LogType::Error), 0u);
}

TEST_F(PrefsTest, SavesOnlyWhenSomethingChanged) {
  Prefs prefs(file_);
  prefs.SetInt("Hire1", 1);
  ASSERT_TRUE(prefs.Save());
  EXPECT_TRUE(fs::exists(file_.string() + ".tmp") == false);

  // Take the file away: a Save that writes would bring it back.
  ASSERT_TRUE(Files::Delete(file_));
  // Storing the value already held and deleting an absent key are no changes, so the Save below
  // succeeds without writing.
  prefs.SetInt("Hire1", 1);
  prefs.DeleteKey("NotThere");
  EXPECT_FALSE(prefs.HasUnsavedChanges());
  ASSERT_TRUE(prefs.Save());
  EXPECT_FALSE(Files::Exists(file_));

  prefs.SetString("Hire1", "1");  // same key, another kind: a change
  EXPECT_TRUE(prefs.HasUnsavedChanges());
  ASSERT_TRUE(prefs.Save());
  EXPECT_TRUE(Files::Exists(file_));
}

TEST_F(PrefsTest, DeletionsPersist) {
  Prefs prefs(file_);
  prefs.SetInt("a", 1);
  prefs.SetInt("b", 2);
  prefs.SetFloat("c", 3.5f);
  ASSERT_TRUE(prefs.Save());
  prefs.DeleteKey("a");
  ASSERT_TRUE(prefs.Save());
  {
    Prefs loaded(file_);
    ASSERT_TRUE(loaded.Load());
    EXPECT_FALSE(loaded.HasKey("a"));
    EXPECT_EQ(loaded.GetInt("b"), 2);
  }
  prefs.DeleteAll();
  ASSERT_TRUE(prefs.Save());
  Prefs loaded(file_);
  ASSERT_TRUE(loaded.Load());
  EXPECT_FALSE(loaded.HasKey("b"));
  EXPECT_FALSE(loaded.HasKey("c"));
  EXPECT_EQ(Files::ReadAllText(file_), "{}\n");
}

TEST_F(PrefsTest, CorruptFileIsSetAsideAndPrefsStartEmpty) {
  // Cut-off JSON, plain text, an empty file, a root that is no object, and an object followed by
  // more text all count as corrupt.
  for (const char* content : {"{\"Hire1\":1", "not json", "", "[1,2]", "\"text\"", "{} {}"}) {
    SCOPED_TRACE(content);
    log_.Clear();
    fs::path aside = file_.string() + ".corrupt";
    // Removes the copy set aside in the previous round, so that the check below sees this round's
    // content.
    Files::Delete(aside);
    ASSERT_TRUE(Files::WriteAllText(file_, content));

    Prefs prefs(file_);
    EXPECT_FALSE(prefs.Load());
    EXPECT_FALSE(prefs.HasKey("Hire1"));
    EXPECT_EQ(log_.Count(engine::LogType::Error), 1u);
    EXPECT_FALSE(Files::Exists(file_));
    EXPECT_EQ(Files::ReadAllText(aside), content);

    // The game goes on and can save again.
    prefs.SetInt("Hire1", 2);
    ASSERT_TRUE(prefs.Save());
    Prefs loaded(file_);
    ASSERT_TRUE(loaded.Load());
    EXPECT_EQ(loaded.GetInt("Hire1"), 2);
    ASSERT_TRUE(Files::Delete(file_));
  }
}

TEST_F(PrefsTest, AFileTooBigToReadGivesEmptyPreferencesAndTheNextSaveReplacesIt) {
  ASSERT_TRUE(Files::WriteAllText(file_, "{\"Hire1\":1,"));
  // Grows the file to 64 GiB (64 * 2^30 bytes), which takes little real space where the file
  // system supports sparse files.
  fs::resize_file(file_, std::uintmax_t{64} << 30);
  Prefs prefs(file_);
  EXPECT_FALSE(prefs.Load());
  EXPECT_FALSE(prefs.HasKey("Hire1"));
  EXPECT_EQ(log_.Count(engine::LogType::Error), 1u);

  prefs.SetInt("Hire1", 2);
  ASSERT_TRUE(prefs.Save());
  Prefs loaded(file_);
  ASSERT_TRUE(loaded.Load());
  EXPECT_EQ(loaded.GetInt("Hire1"), 2);
}

TEST_F(PrefsTest, EntriesOfUnknownShapeAreDroppedWithOneLogLine) {
  ASSERT_TRUE(Files::WriteAllText(
      file_, R"({"keep":1,"flag":true,"none":null,"list":[1],"obj":{"x":1},"name":"s","vast":1e300,)"
             R"("wide":4294967296,"low":-2147483648,"max":3.4028235e+38})"));
  Prefs prefs(file_);
  EXPECT_TRUE(prefs.Load());
  EXPECT_EQ(prefs.GetInt("keep"), 1);
  EXPECT_EQ(prefs.GetString("name"), "s");
  // Written as a subtraction because 2147483648 does not fit an int, which would give the plain
  // literal a wider type.
  EXPECT_EQ(prefs.GetInt("low"), -2147483647 - 1);
  EXPECT_EQ(prefs.GetFloat("max"), std::numeric_limits<float>::max());
  // 4294967296 is 2^32 and too wide for an int, and 1e300 is too large for a float, so both go the
  // way of the unsupported kinds. The entries "low" and "max" sit exactly on the limits and stay.
  for (const char* key : {"flag", "none", "list", "obj", "vast", "wide"})
    EXPECT_FALSE(prefs.HasKey(key)) << key;
  EXPECT_EQ(log_.records().size(), 1u);
  EXPECT_TRUE(log_.Contains("dropped 6 entries"));

  // The next save writes the file without them.
  ASSERT_TRUE(prefs.Save());
  EXPECT_EQ(Files::ReadAllText(file_),
            "{\"keep\":1,\"low\":-2147483648,\"max\":3.4028235e+38,\"name\":\"s\"}\n");
}

TEST_F(PrefsTest, FailedSaveKeepsChangesPending) {
  // Nothing creates the folder "missing", so the file cannot be written and Save has to fail.
  Prefs prefs(dir_ / "missing" / Prefs::kFileName);
  prefs.SetInt("a", 1);
  prefs.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());  // refused
  EXPECT_FALSE(prefs.HasKey("nan"));
  EXPECT_FALSE(prefs.Save());
  // The change stays pending, so a later Save can try again.
  EXPECT_TRUE(prefs.HasUnsavedChanges());
  EXPECT_EQ(prefs.GetInt("a"), 1);
}

}  // namespace
