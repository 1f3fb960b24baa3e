/*
 * Keeps the file name and the reason apart from the joined what() text, so the player's message
 * can be put together from them in the interface language when asked for.
 */
#include "game/core/DataFileError.h"

#include "engine/io/Format.h"
#include "game/core/LocalizationModel.h"

DataFileError::DataFileError(const std::string& file, const std::string& reason)
    : DataFileError(file + ": " + reason, file, reason) {}

DataFileError::DataFileError(const std::string& what, std::string file, std::string reason)
    : std::runtime_error(what), file_(std::move(file)), reason_(std::move(reason)) {}

std::string DataFileError::PlayerMessage() const {
  return engine::Format(LocalizationModel::GetText("messagePopup_dataFileBroken"), file_, reason_);
}
