#pragma once
#include <cstddef>
#include <cstdint>

#include "textures/VKL_TextureLoader.h"
#include "textures/VKL_TextureUpload.h"

// A JPEG header of a few bytes can declare a picture of gigabytes. Every
// owner of pictures checks the size it probed here before it allocates or
// decodes anything:
//  - each use has a largest size that fits what it draws (a 32 x 32
//    particle, a 128 x 128 flare, a full-screen overlay, a scene texture);
//  - the stream must be long enough to hold the declared picture at all
//    (TextureLoader::MinimumStreamBytes), so a cut or forged stream is not
//    decoded into a buffer it can never fill;
//  - the pictures a show keeps decoded share one budget (NewPicture).
// A refusal fills `why` with one sentence naming the size and the limit;
// the owner adds its file and record and shows it as one notice.

// Largest width and height a picture of this use may have.
int32_t LargestPictureSide(TextureUse use);

// Bytes of decoded RGB all the pictures a show holds at once may take.
const int64_t kShowPictureBudget = int64_t{512} << 20;
// The budget in force: kShowPictureBudget unless changed (tests lower it).
int64_t ShowPictureBudget();
void SetShowPictureBudget(int64_t bytes);

// True when a picture of width x height pixels fits its use; otherwise
// `why` says the size and the limit. For sizes read from any format's header.
bool CheckPictureSize(int32_t width, int32_t height, TextureUse use, char* why, size_t whyBytes);

// True when the probed picture fits its use and its stream of streamBytes
// bytes can hold it. A probe that found no picture (0 x 0) is refused with
// an empty `why`: the decoder has already said why on stderr, and a
// damaged stream gets no notice of its own (decoding errors stay off the
// screen), so owners show a notice only when `why` is not empty.
bool CheckPicture(const TextureLoader& probed, TextureUse use, int64_t streamBytes, char* why, size_t whyBytes);

// CheckPicture, then the show's budget: a zeroed buffer of the probed
// picture's PictureBytes(), counted against the budget until DeletePicture.
// Null when refused (or out of memory), with the reason in why.
unsigned char* NewPicture(const TextureLoader& probed, TextureUse use, int64_t streamBytes, char* why,
                          size_t whyBytes);
// Frees a buffer made by NewPicture; bytes is the size it was made with.
void DeletePicture(unsigned char* pixels, size_t bytes);

// Bytes of the pictures made by NewPicture and not yet deleted.
int64_t PictureBytesHeld();
