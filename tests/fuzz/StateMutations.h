#pragma once

#include "model/StateRecord.h"
#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

/** The saved-state fuzzers' inputs: pure noise, or a valid record (a whole state or its program
    part) cut or extended by a few bytes, with a few bytes changed and now and then the record's
    first field set to one of its versions. Both fuzzers draw from the same mix, so the doors the
    hosts use see what the record parser sees.
*/
namespace StateMutations
{
    inline std::vector<uint8_t> makeInput (std::mt19937& random, const StateRecord& valid)
    {
        std::vector<uint8_t> data;

        switch (random() % 4)
        {
            case 0:   // pure noise of any length up to a few records
                data.resize (random() % 700);
                for (auto& b : data)
                    b = (uint8_t) random();
                break;

            default:   // a valid record, cut or extended, with a few bytes changed
            {
                const auto* base = random() % 2 == 0 ? valid.data() : valid.program();   // state or program record
                const auto* end = valid.data() + StateRecord::stateSize;
                data.assign (base, end);
                data.resize ((size_t) std::max (0, (int) data.size() + (int) (random() % 17) - 8));

                for (auto flips = random() % 6; flips > 0 && ! data.empty(); --flips)
                    data[random() % data.size()] = (uint8_t) random();

                if (random() % 3 == 0 && data.size() >= 4)
                    data[0] = (uint8_t) (random() % 3);   // versions 0, 1 and 2 of the record's first field
                break;
            }
        }

        return data;
    }
}
