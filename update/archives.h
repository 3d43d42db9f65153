// The names of the update archives and of the packet in the network
// directory; the packing, the packet writer and the clean-up all use them.
#pragma once

namespace update {

inline constexpr char kFullArchive[] = "QVUPDATE.FLU";
inline constexpr char kPartialArchive[] = "QVUPDATE.PRT";
inline constexpr char kSubsArchive[] = "QVUPDATE.SBS";
inline constexpr char kPacketFile[] = "PQV30.NET";

}  // namespace update
