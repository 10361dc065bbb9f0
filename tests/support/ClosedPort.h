#pragma once

// A port on 127.0.0.1 that refuses every connection for the life of the test
// program: it is bound, so nothing else can take it, but never listens.
int ClosedLocalPort();
