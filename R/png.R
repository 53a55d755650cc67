# A PNG file's "Title" text, written in place: the label an engine may
# show for a graphic.

# PNG's CRC-32 (ISO 3309) of raw bytes, computed in two 16-bit halves
# since R's bitwise functions work on 32-bit signed integers.
crc32_table <- local({
  hi <- integer(256)
  lo <- integer(256)
  for (n in 0:255) {
    h <- 0L
    l <- n
    for (k in 1:8) {
      odd <- bitwAnd(l, 1L) == 1L
      l <- bitwOr(bitwShiftR(l, 1L), bitwShiftL(bitwAnd(h, 1L), 15L))
      h <- bitwShiftR(h, 1L)
      if (odd) {
        h <- bitwXor(h, 0xEDB8L)
        l <- bitwXor(l, 0x8320L)
      }
    }
    hi[n + 1L] <- h
    lo[n + 1L] <- l
  }
  list(hi = hi, lo = lo)
})

png_crc <- function(bytes) {
  h <- 0xFFFFL
  l <- 0xFFFFL
  for (b in as.integer(bytes)) {
    i <- bitwAnd(bitwXor(l, b), 0xFFL) + 1L
    l <- bitwXor(bitwOr(bitwShiftR(l, 8L), bitwShiftL(bitwAnd(h, 0xFFL), 8L)), crc32_table$lo[i])
    h <- bitwXor(bitwShiftR(h, 8L), crc32_table$hi[i])
  }
  h <- bitwXor(h, 0xFFFFL)
  l <- bitwXor(l, 0xFFFFL)
  as.raw(c(bitwShiftR(h, 8L), bitwAnd(h, 0xFFL), bitwShiftR(l, 8L), bitwAnd(l, 0xFFL)))
}

# The picture's title as PNG's "Title" text, in an iTXt chunk (UTF-8, not
# compressed) right after the header chunk, where readers look for it.
png_set_title <- function(file, title) {
  bytes <- readBin(file, "raw", file.size(file))
  header_end <- 8L + 25L  # the signature, then IHDR: length, type, 13 bytes, CRC
  data <- c(charToRaw("Title"), as.raw(c(0, 0, 0, 0, 0)), charToRaw(enc2utf8(title)))
  type <- charToRaw("iTXt")
  size <- length(data)
  length_bytes <- as.raw(c(size %/% 2^24, (size %/% 2^16) %% 256, (size %/% 256) %% 256, size %% 256))
  chunk <- c(length_bytes, type, data, png_crc(c(type, data)))
  writeBin(c(bytes[seq_len(header_end)], chunk, bytes[-seq_len(header_end)]), file)
}
