#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// How stored text is encoded: the apostrophe forms that stored files hold, the hexadecimal
// form of shell content, and attachments moved between files and bytes.
class SearchPattern;

namespace modBazaDeDate {

// Both encoders keep a token word that stands in the text itself: a lone apostrophe after its
// first letter stops it reading as an apostrophe, so that every text reads back as written.
// Every apostrophe doubled.
std::string mSanitizeSql(std::string_view text);
// Every apostrophe replaced by "safe-single_quotes".
std::string metSaveSAFESQL(std::string_view text);
// "''", "safe-single_quotes" and "apostrofulaches" (either case) back to apostrophes; text
// that holds a token word kept by the encoders is read so that it gives back exactly what was
// encoded.
std::string mDeSanitizeSql(std::string_view text);
std::string metLoadSAFESQL(std::string_view text);
// True when mDeSanitizeSql would change the text: it holds an apostrophe or a token.
bool HoldsApostropheForms(std::string_view text);
// True when the text holds a token word the encoders kept as text ("s'afe-single_quotes"):
// a form that no text stored before holds.
bool HoldsTypedTokens(std::string_view text);
// Whether the search matches the stored value once decoded; decodes only where decoding can
// change the answer.
bool DecodedMatches(const SearchPattern& like, std::string_view value);

// Upper-case base16 of the bytes, no separators.
std::string EncodeHex(std::string_view bytes);
// The bytes of a base16 text of either case; nullopt when it is not one.
std::optional<std::string> DecodeHex(std::string_view text);

// The file's whole content; nullopt when no file is given or it cannot be read, so that an
// empty file and a failure are told apart.
std::optional<std::string> DataToString(const std::optional<std::filesystem::path>& file);

// Writes the data to the target, or with no target to the file name inside the program's
// private temporary folder; unless writeOnly is non-zero the file is then opened with its
// program. Throws std::system_error when the file cannot be written and
// std::invalid_argument for a name that is not a plain file name.
void StringToData(const std::string& fileName, std::string_view data,
                  const std::optional<std::filesystem::path>& target, std::int64_t writeOnly);

}  // namespace modBazaDeDate
