#pragma once

#include <cstdint>

// AES with a 128-bit key (10 rounds) in ECB, CBC and CTR modes, in place on caller buffers.
// The encrypted save modules use CTR.

constexpr unsigned int AES_BLOCKLEN = 16;
constexpr unsigned int AES_KEYLEN = 16;
constexpr unsigned int AES_keyExpSize = 176;

struct AES_ctx
{
    uint8_t RoundKey[AES_keyExpSize]; // the 11 round keys
    uint8_t Iv[AES_BLOCKLEN];         // the CBC chaining value or the CTR counter block
};

// Key schedule only; the iv is left as it is.
void AES_init_ctx(AES_ctx* ctx, const uint8_t* key);
void AES_init_ctx_iv(AES_ctx* ctx, const uint8_t* key, const uint8_t* iv);
void AES_ctx_set_iv(AES_ctx* ctx, const uint8_t* iv);

// One 16-byte block.
void AES_ECB_encrypt(const AES_ctx* ctx, uint8_t* block);
void AES_ECB_decrypt(const AES_ctx* ctx, uint8_t* block);

// Whole blocks only: a length that is not a multiple of 16 is refused (assertion, buffer left
// untouched, false). The iv carries the chain on to the next call.
bool AES_CBC_encrypt_buffer(AES_ctx* ctx, uint8_t* buffer, uint32_t length);
bool AES_CBC_decrypt_buffer(AES_ctx* ctx, uint8_t* buffer, uint32_t length);

// Encrypts and decrypts alike. Each call starts a fresh key-stream block; the counter left in
// the context is the next one to use.
void AES_CTR_xcrypt_buffer(AES_ctx* ctx, uint8_t* buffer, uint32_t length);
