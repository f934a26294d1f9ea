// The endpoints that the resolver tests of both platforms resolve, with the
// dotted address each must give ("<none>" for one that must not resolve).
#pragma once

struct KrResolveCase {
  const char *endpoint;
  const char *dotted;
};

inline constexpr const char *kKrInvalidHost = "no-such-host.invalid";

inline constexpr KrResolveCase kKrResolveCases[] = {
    {"localhost", "127.0.0.1"},
    {"localhost:8080", "127.0.0.1"},
    {"localhost:8080|socket-1", "127.0.0.1"},
    {"127.0.0.1:http", "127.0.0.1"},
    {":80", "<none>"},
    {kKrInvalidHost, "<none>"},
    {"localhost:nosuchservice", "<none>"},
};
