// Compiled against one layer's library and nothing else, to show which
// headers that layer can reach.
#include ZEVRA_PROBE_HEADER
