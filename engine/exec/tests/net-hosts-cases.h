// The endpoints that the resolver tests of both platforms resolve, with the
// dotted address each must give ("<none>" for one that must not resolve).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/exec/net-hosts.h"
#include "foundation/tests/foundation-fixture.h"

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

// Resolves every case through the network's resolver; take turns the answer
// into text ("<none>" for none) and releases it.
template <typename Take>
void KrExpectResolveCases(Take take) {
  for (const KrResolveCase &c : kKrResolveCases) {
    KrAutoValue<__KrString> endpoint(KrTestString(c.endpoint));
    __KrString *dotted = nullptr;
    EXPECT_EQ(KrNetworkResolveToDottedAddress(endpoint.get(), dotted), std::string(c.dotted) != "<none>")
        << c.endpoint;
    EXPECT_EQ(take(dotted), c.dotted) << c.endpoint;
  }
}
