// Encodes a WAV file as MP3 through libsndfile (LAME underneath), for the music tracks, whose
// names the game gives as ".mp3". Same input, same bytes: nothing in the output is random or
// dated. Usage: encode_mp3 IN.wav OUT.mp3
#include <sndfile.h>

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: %s IN.wav OUT.mp3\n", argv[0]);
        return 2;
    }
    SF_INFO inInfo{};
    SNDFILE* in = sf_open(argv[1], SFM_READ, &inInfo);
    if (!in)
    {
        std::fprintf(stderr, "encode_mp3: %s: %s\n", argv[1], sf_strerror(nullptr));
        return 1;
    }
    SF_INFO outInfo{};
    outInfo.samplerate = inInfo.samplerate;
    outInfo.channels = inInfo.channels;
    outInfo.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    const std::string temporary = std::string(argv[2]) + ".tmp";
    SNDFILE* out = sf_open(temporary.c_str(), SFM_WRITE, &outInfo);
    if (!out)
    {
        std::fprintf(stderr, "encode_mp3: %s: %s\n", temporary.c_str(), sf_strerror(nullptr));
        sf_close(in);
        return 1;
    }

    constexpr sf_count_t kFrames = 4096;
    std::vector<short> buffer(static_cast<size_t>(kFrames * inInfo.channels));
    bool good = true;
    for (sf_count_t read = sf_readf_short(in, buffer.data(), kFrames); read > 0 && good;
         read = sf_readf_short(in, buffer.data(), kFrames))
        good = sf_writef_short(out, buffer.data(), read) == read;
    sf_close(in);
    if (sf_close(out) != 0 || !good)
    {
        std::fprintf(stderr, "encode_mp3: could not write %s\n", temporary.c_str());
        std::remove(temporary.c_str());
        return 1;
    }
    if (std::rename(temporary.c_str(), argv[2]) != 0)
    {
        std::perror("encode_mp3: rename");
        return 1;
    }
    return 0;
}
