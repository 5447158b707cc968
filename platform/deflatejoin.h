#pragma once

// Raw deflate streams packed apart (on several threads) and joined into one.
//
// A whole-buffer packer (libdeflate) ends its stream with a block marked final, so two such
// streams cannot simply follow each other.  makeDeflateJoinable walks the blocks of a complete
// raw deflate stream to its final one, takes the final mark off it and ends the stream with an
// empty stored block on a byte boundary (what a sync flush writes): another stream's bytes may
// then follow directly, and the last stream of a join keeps its final mark.

#include <cstdint>
#include <vector>

namespace platform {

// Makes stream (one complete raw deflate stream, nothing after its last byte but the final
// block's padding bits) joinable as above.  False, the stream left as it was, when it is
// damaged: a reserved block type, a bad code, a read past its end or bytes after its end.
bool makeDeflateJoinable(std::vector<uint8_t>& stream);

}  // namespace platform
