#include "launcher/launcher_messages.h"

#include <cstdio>

namespace {

// Exit codes and system errors: small ones in decimal, NTSTATUS-like ones
// (a crash gives 0xC0000005) in hex as Windows tools show them.
std::string CodeText(std::uint32_t code) {
  char text[32];
  if (code >= 0x10000)
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(code));
  else
    std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(code));
  return text;
}

}  // namespace

std::string AlreadyRunningMessage() {
  return "澜笺手写输入法已经在运行。手写板若停靠在屏幕边缘，把鼠标移到那里它就会出现。\n\n"
         "Lanjian is already running. If the pad is docked at a screen edge, move the pointer there and it "
         "comes back.";
}

std::string MissingFileMessage(const std::string& name, const std::string& folder) {
  return "找不到 " + name + "。它应与 lanjian.exe 在同一文件夹中：\n" + folder + "\n请重新完整解压安装包。\n\n" + name +
         " is missing. It belongs in the same folder as lanjian.exe:\n" + folder +
         "\nPlease unpack the whole archive again.";
}

std::string CannotStartMessage(const std::string& path, std::uint32_t error) {
  return "无法启动 " + path + "（系统错误 " + CodeText(error) + "）。\n\nCannot start " + path + " (system error " +
         CodeText(error) + ").";
}

std::string ServiceExitedEarlyMessage(std::uint32_t exitCode, const std::string& logPath) {
  return "识别服务未能启动，已退出（退出码 " + CodeText(exitCode) + "）。\n详情请看日志：\n" + logPath +
         "\n\nThe recognition service stopped before it was ready (exit code " + CodeText(exitCode) +
         ").\nSee its log:\n" + logPath;
}

std::string ServiceNotAnsweringMessage(const std::string& healthUrl, int seconds, const std::string& logPath) {
  const std::string s = std::to_string(seconds);
  return "识别服务在 " + s + " 秒内没有在 " + healthUrl + " 应答，已停止。\n详情请看日志：\n" + logPath +
         "\n\nThe recognition service did not answer at " + healthUrl + " within " + s +
         " seconds and was stopped.\nSee its log:\n" + logPath;
}

std::string ServiceEndedDuringRunMessage(std::uint32_t exitCode, const std::string& logPath) {
  return "识别服务意外退出（退出码 " + CodeText(exitCode) +
         "），手写暂时无法识别。\n请关闭手写板后重新启动 lanjian.exe。\n" + "详情请看日志：\n" + logPath +
         "\n\nThe recognition service stopped unexpectedly (exit code " + CodeText(exitCode) +
         "); handwriting is not recognised now.\nClose the pad and start lanjian.exe again.\n" + "See its log:\n" +
         logPath;
}

std::string UnguardedServiceMessage(std::uint32_t error) {
  return "识别服务 lanjian-recognizer.exe 无法与 lanjian.exe 绑定（系统错误 " + CodeText(error) +
         "）。手写板可以正常使用；但若 lanjian.exe 被强行结束，识别服务会留在后台，请在任务管理器中结束它。\n\n"
         "The recognition service lanjian-recognizer.exe could not be tied to lanjian.exe (system error " +
         CodeText(error) +
         "). The pad works as usual; but should lanjian.exe be ended forcibly, the service stays behind: end it in "
         "Task Manager.";
}
