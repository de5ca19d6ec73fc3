// The automation server: its start and stop, and the conversations' execute,
// poke, request and disconnect, on whatever transport carries them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/automation/automation_bus.h"

// The name the server answers to, as service and topic.
inline constexpr std::string_view kServerName = "JWD/WIN";
inline constexpr std::string_view kReplyItem = "ReturnValue";

// Starts the server on a transport (the session bus unless a test gives
// its own); false when the transport cannot serve.
bool Dde_StartOn(AutomationBus& bus);
bool Dde_IsRunning();

// A command must not run now: one is being handled, a modal window runs
// while no client holds the program busy, or it is printing.
bool Dde_IsBlocked();

bool Dde_OnConnectRequest(Conversation conversation, std::string_view service, std::string_view topic);
void Dde_OnExecute(Conversation conversation, std::span<const std::uint8_t> data);
bool Dde_OnPoke(Conversation conversation, std::string_view item, std::span<const std::uint8_t> data);
std::optional<std::vector<std::uint8_t>> Dde_OnRequest(Conversation conversation, std::string_view item);
