#pragma once
// The API server of the API benchmarks: on a free port of this machine with fixed tokens.

#include <cstdio>

#include "api/api_server.h"

// Starts server; its options (port and tokens) in options. False, told on stderr under the
// benchmark's name, when it cannot listen.
inline bool StartBenchApi(api::ApiServer& server, api::ApiOptions& options, const char* bench) {
  options.port = 0;
  options.tokens = {QStringLiteral("v").repeated(64), QStringLiteral("c").repeated(64)};
  const QString problem = server.Start(options);
  if (!problem.isEmpty()) std::fprintf(stderr, "%s: %s\n", bench, qPrintable(problem));
  return problem.isEmpty();
}
