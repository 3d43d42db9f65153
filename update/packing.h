// Packing the update archives with the built-in archiver, and removing them
// again when the program ends.
#pragma once

#include <string>
#include <string_view>

namespace update {

// Each packs its archive in the network directory under the packing
// messages, then waits for a key. False when packing failed (a file could
// not be packed, the archive could not be written): the screen said so and
// the archive must not be sent.
bool pack_full();  // every BBSLIST, CONNECT and SUBS file, and FBACKHDR.NET
bool pack_part();  // the own group's BBSLIST, CONNECT and SUBS, and FBACKHDR.NET
bool pack_subs();  // every SUBS file

// The archiver runs of each packing, as they are handed to the archiver.
std::string full_command(int run);  // run 1 or 2
std::string part_command(int run);  // run 1 or 2
std::string subs_arguments();       // the argument string for PKZIP.EXE

// Deletes the three update archives; failures are ignored (an archive that
// was never made). The packet and any file sent as another file stay.
void cleanup();

// True for the name of an update archive or of the archiver's temporary
// file beside one: what a killed run leaves in the network directory and the
// start removes (so an archive is only ever one this run made).
bool is_leftover_archive(std::string_view name);

// Makes a hang-up or SIGTERM run cleanup() too, so no stale archive is left
// for a later run to add onto. Registers once however often it is called.
void register_cleanup_on_termination();

}  // namespace update
