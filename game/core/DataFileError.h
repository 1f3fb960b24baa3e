#pragma once

#include <stdexcept>
#include <string>

// A file of the read-only data folder that no game goes without (the catalogue, a research tree, the
// staff settings) is missing or unusable. No game can start on it, so the menu tells the player
// which file it is and why. what() is "<file>: <reason>" unless a kind of file words it otherwise.
class DataFileError : public std::runtime_error {
 public:
  DataFileError(const std::string& file, const std::string& reason);

  const std::string& file() const { return file_; }
  const std::string& reason() const { return reason_; }
  // The player's message, in the interface language.
  std::string PlayerMessage() const;

 protected:
  DataFileError(const std::string& what, std::string file, std::string reason);

 private:
  std::string file_;
  std::string reason_;
};
