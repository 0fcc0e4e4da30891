// The books, movies, music and recipe exchange files.
#include "FuzzTarget.h"
#include "exchange/CollectionExchange.h"
#include "exchange/RecipeExchange.h"

// The bytes go through four readers in turn, the three collection layouts and then the recipe
// layout.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = fuzz::bytesOf(data, size);
    for (const exchange::Collection collection :
         {exchange::Collection::Books, exchange::Collection::Movies, exchange::Collection::Music}) {
        // The layout is given at construction, so each collection needs its own reader.
        exchange::RecordReader file(exchange::collectionSpec(collection).layout, bytes);
        (void)exchange::readCollectionFile(collection, file);
    }
    exchange::RecordReader recipes(exchange::recipesLayout(), bytes);
    (void)exchange::readRecipeFile(recipes);
    // Results are dropped; only a crash counts.
    return 0;
}
