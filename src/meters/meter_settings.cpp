/*
 * Loads one model's METER section into a TDllIni, falling back to TDllIni's defaults, and writes
 * the creation lines to the model's log around the reads.
 */
#include "meters/meter_settings.h"

#include "platform/delphi_string.h"
#include "platform/ini_file.h"

namespace vmk {

namespace {

constexpr char kSection[] = "METER";

// Key names match whatever blanks surround them, in the file or in the name asked for.
std::string KeyOf(const char *asked)
{
    // Trimming makes "SepRecChar " and "WAITTIMEOUT " look up the same keys as the names without
    // the trailing blank.
    return dstr::Trim(asked);
}

std::string ReadText(const IniFile &ini, const char *key, const std::string &def)
{
    return ini.ReadString(kSection, KeyOf(key), def);
}

int32_t ReadInt(const IniFile &ini, const char *key, int32_t def)
{
    return ini.ReadInteger(kSection, KeyOf(key), def);
}

// A character setting is an integer whose low eight bits are the character.
char ReadChar(const IniFile &ini, const char *key, char def)
{
    // The default goes in as unsigned char, so a character above 0x7F stays between 128 and 255
    // instead of turning negative. Only the low byte of the stored integer is kept: 269 (0x10D)
    // reads as 0x0D.
    return static_cast<char>(ReadInt(ini, key, static_cast<unsigned char>(def)) & 0xFF);
}

} // namespace

std::string MeterSettingsPath(const std::string &programFolder, const MeterModel &model)
{
    return programFolder + "Dll PlugIn/" + model.FileBaseName + ".ini";
}

TDllIni LoadSettings(const std::string &programFolder, const MeterModel &model, const Tlog &log)
{
    const std::string path = MeterSettingsPath(programFolder, model);
    const IniFile ini(path);
    log.WriteLine("");
    log.WriteLine(model.VersionText);
    log.WriteLine("Reading " + path);

    const TDllIni def;
    // s starts at the defaults, so OpenCommDelay keeps its default when the model does not read
    // it.
    TDllIni s;
    s.CommStr = ReadText(ini, "CommStr", def.CommStr);
    s.MeterName = ReadText(ini, "MeterName", def.MeterName);
    s.MeterDesc = ReadText(ini, "MeterDesc", def.MeterDesc);
    s.EndRecChar = ReadChar(ini, "EndRecChar", def.EndRecChar);
    s.SepRecChar = ReadChar(ini, "SepRecChar ", def.SepRecChar);
    s.MaxRecord = ReadInt(ini, "MaxRecord", def.MaxRecord);
    s.MaxCommNums = ReadInt(ini, "MaxCommNums", def.MaxCommNums);
    s.StartComm = ReadInt(ini, "StartComm", def.StartComm);
    s.EndComm = ReadInt(ini, "EndComm", def.EndComm);
    s.WaitTimeout = ReadInt(ini, model.WaitKey, def.WaitTimeout);
    if (model.ReadsOpenCommDelay)
        s.OpenCommDelay = ReadInt(ini, "OpenCommDelay", def.OpenCommDelay);

    // Written after every read, so it shows the values in effect, defaults included.
    log.WriteLine(s.CommStr + " COM" + dstr::IntToStr(s.StartComm) + "-" + dstr::IntToStr(s.EndComm));
    return s;
}

} // namespace vmk
