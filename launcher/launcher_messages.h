// The launcher's message box texts, Chinese then English (UTF-8).
#pragma once
#include <cstdint>
#include <string>

std::string AlreadyRunningMessage();
std::string MissingFileMessage(const std::string& name, const std::string& folder);
std::string CannotStartMessage(const std::string& path, std::uint32_t error);
std::string ServiceExitedEarlyMessage(std::uint32_t exitCode, const std::string& logPath);
std::string ServiceNotAnsweringMessage(const std::string& healthUrl, int seconds, const std::string& logPath);
std::string ServiceEndedDuringRunMessage(std::uint32_t exitCode, const std::string& logPath);
std::string UnguardedServiceMessage(std::uint32_t error);
