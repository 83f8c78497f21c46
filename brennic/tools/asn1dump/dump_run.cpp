/*
 * Runs one file through the codec. ProcessFile splits the file into inputs: the whole file, or
 * each PEM block when ReadAsPem holds. Each input goes to WalkInput for a listing or to
 * ReencodeInput for DER bytes. WalkInput drives rtDecWalk with Visit as the callback, and Visit
 * counts elements and appends text or JSON lines through a WalkState that lasts for one walk.
 * Decoding owns the context and the decoder, so every early return releases them. Each failure
 * becomes one error line, and an input refused in DER mode is walked again in BER to tell whether
 * --ber would read it.
 */
#include "dump_run.h"

#include <brennic/asn1context.h>

#include "element_text.h"
#include "pem_reader.h"

namespace asn1dump {

namespace {

// Handed to Visit through the walk's void pointer. out and elements may each be null, and visited
// lets WalkInput tell an empty input from a success.
struct WalkState {
  const Options* options;
  std::string* out;
  std::vector<WalkedElement>* elements;
  size_t visited;
};

int Visit(void* arg, const ASN1Element* pel, uint32_t depth, const uint8_t* contents) {
  WalkState* s = static_cast<WalkState*>(arg);
  ++s->visited;
  if (s->elements) s->elements->push_back(WalkedElement{*pel, depth, contents});
  if (s->out) {
    if (s->options->json) {
      AppendElementJson(*pel, depth, s->out);
    } else {
      AppendElementLine(*pel, depth, contents, s->options->indent, s->out);
    }
  }
  // Zero lets the walk go on; Visit has no failing case.
  return 0;
}

// A context and a decoder over one input, given back on every path.
class Decoding {
 public:
  // Each step runs only if the one before returned 0, and status_ keeps the first failure. The
  // ready flags record what the destructor must undo, so a failed rtDecInit frees only the
  // context.
  Decoding(const uint8_t* data, size_t size, int mode) {
    status_ = rtInitContext(&ctxt_, nullptr);
    if (status_ == 0) {
      contextReady_ = true;
      status_ = rtDecInit(&dec_, &ctxt_, data, size, mode);
    }
    if (status_ == 0) {
      decoderReady_ = true;
      status_ = rtDecSetMaxDepth(&dec_, kMaxDepth);
    }
  }
  // The decoder is ended before the context is freed, because rtDecInit set the decoder up over
  // that context.
  ~Decoding() {
    if (decoderReady_) rtDecEnd(&dec_);
    if (contextReady_) rtFreeContext(&ctxt_);
  }
  Decoding(const Decoding&) = delete;
  Decoding& operator=(const Decoding&) = delete;

  int status() const { return status_; }
  ASN1CTXT* context() { return &ctxt_; }
  ASN1Decoder* decoder() { return &dec_; }
  InputResult Result(int status) const {
    InputResult r;
    r.status = status;
    // The offset is asked only when a decoder exists, so a failure in rtInitContext or rtDecInit
    // reports offset 0.
    if (status != 0 && decoderReady_) r.errorOffset = rtDecErrorOffset(&dec_);
    return r;
  }

 private:
  ASN1CTXT ctxt_{};
  ASN1Decoder dec_{};
  bool contextReady_ = false;
  bool decoderReady_ = false;
  int status_ = 0;
};

void AppendError(const std::string& name, size_t offset, const std::string& what,
                 std::string* errors) {
  errors->append(Escaped(name)).append(": byte ").append(std::to_string(offset));
  errors->append(": ").append(what).push_back('\n');
}

// What is wrong with an input the walk refused, and whether BER mode would read it.
std::string Refusal(const uint8_t* data, size_t size, const Options& options,
                    const InputResult& r) {
  std::string what = StatusText(r.status);
  if (!options.ber) {
    // A default Options and a null out make this walk silent. It is a probe, run only when the
    // input was read as DER.
    const Options quiet;
    if (WalkInput(data, size, ASN1_BER, quiet, nullptr).status == 0)
      what.append(" (not DER; valid BER, read with --ber)");
  }
  return what;
}

}  // namespace

InputResult WalkInput(const uint8_t* data, size_t size, int mode, const Options& options,
                      std::string* out, std::vector<WalkedElement>* elements) {
  Decoding d(data, size, mode);
  if (d.status() != 0) return d.Result(d.status());
  WalkState state{&options, out, elements, 0};
  const int status = rtDecWalk(d.decoder(), Visit, &state);
  // A walk that succeeds without visiting any element, such as one over zero bytes, is reported as
  // ASN1STAT_END_OF_INPUT at offset 0 rather than as success.
  if (status == 0 && state.visited == 0) {
    InputResult r;
    r.status = ASN1STAT_END_OF_INPUT;
    return r;
  }
  return d.Result(status);
}

InputResult ReencodeInput(const uint8_t* data, size_t size, int mode, std::vector<uint8_t>* der) {
  der->clear();
  const Options quiet;
  // The whole input is checked first, so re-encoding never starts on input the walk would refuse.
  // The walk's Decoding lives only inside WalkInput, so a fresh one reads the input again for
  // rtDecReencode.
  InputResult checked = WalkInput(data, size, mode, quiet, nullptr);
  if (checked.status != 0) return checked;
  Decoding d(data, size, mode);
  if (d.status() != 0) return d.Result(d.status());
  ASN1Encoder enc;
  int status = rtEncInit(&enc, d.context());
  if (status != 0) return d.Result(status);
  status = rtDecReencode(d.decoder(), &enc);
  const uint8_t* bytes = nullptr;
  size_t length = 0;
  if (status == 0) status = rtEncGetData(&enc, &bytes, &length);
  // *der is filled before rtEncFree, since bytes comes from the encoder.
  if (status == 0) der->assign(bytes, bytes + length);
  rtEncFree(&enc);
  return d.Result(status);
}

std::string StatusText(int status) {
  return std::string(rtErrStatusText(status)) + " (status " + std::to_string(status) + ")";
}

bool ReadAsPem(const uint8_t* data, size_t size) {
  const Options quiet;
  // A BEGIN line alone is not enough: a file that is itself a whole BER encoding is read as
  // binary, so PEM text inside an OCTET STRING does not split it.
  return LooksLikePem(data, size) && WalkInput(data, size, ASN1_BER, quiet, nullptr).status != 0;
}

FileResult ProcessFile(const std::string& name, const uint8_t* data, size_t size,
                       const Options& options, bool headings, std::string* out,
                       std::string* errors) {
  FileResult result;
  const int mode = options.ber ? ASN1_BER : ASN1_DER;

  // One input: listed or re-encoded; `where` completes the error line of a PEM block.
  auto one = [&](const uint8_t* bytes, size_t length, const std::string& where) {
    ++result.inputs;
    InputResult r;
    if (options.reencode) {
      std::vector<uint8_t> der;
      r = ReencodeInput(bytes, length, mode, &der);
      // Here out receives raw DER, not text; on failure der is empty and nothing is appended.
      out->append(der.begin(), der.end());
    } else {
      r = WalkInput(bytes, length, mode, options, out);
    }
    if (r.status == 0) return;
    ++result.failed;
    // Only an empty input gets "no element"; every other failure goes through Refusal, which may
    // add the BER hint.
    if (r.status == ASN1STAT_END_OF_INPUT && length == 0) {
      AppendError(name, 0, "no element" + where, errors);
    } else {
      AppendError(name, r.errorOffset, Refusal(bytes, length, options, r) + where, errors);
    }
  };

  const bool listing = !options.json && !options.reencode;
  if (!ReadAsPem(data, size)) {
    if (listing && headings) out->append(Escaped(name)).append(":\n");
    one(data, size, "");
    return result;
  }
  const std::vector<PemBlock> blocks = ReadPemBlocks(data, size);
  for (const PemBlock& b : blocks) {
    const std::string block = Escaped(b.label) + " block at byte " + std::to_string(b.fileOffset);
    // Block headings also show without headings when the file holds two or more blocks, so their
    // listings can be told apart.
    if (listing && (headings || blocks.size() > 1))
      out->append(Escaped(name)).append(": ").append(block).append(":\n");
    if (!b.ok) {
      // A block that could not be read counts as a failed input without reaching the codec.
      ++result.inputs;
      ++result.failed;
      AppendError(name, b.errorOffset, b.error + " (in the PEM " + block + ")", errors);
      continue;
    }
    one(b.der.data(), b.der.size(), " (in the DER of the PEM " + block + ")");
  }
  return result;
}

}  // namespace asn1dump
