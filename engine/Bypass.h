#pragma once

#include "engine/AudioClient.h"

/** The stage of the bands that are not slowed: it leaves its signal as it is. */
class Bypass : public AudioClient
{
public:
    using AudioClient::AudioClient;

    void process (int) override {}
};
