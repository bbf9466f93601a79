#pragma once
// Facing pages: which pages stand side by side. The first page stands alone
// (on the right as in a book, or on the left); then 2 and 3, 4 and 5, ...

// The pages of a pair, left and right; 0 marks an empty side.
struct FacingPair {
    int Left = 0;
    int Right = 0;
    int First() const { return Left != 0 ? Left : Right; }
    int Last() const { return Right != 0 ? Right : Left; }
    bool operator==(const FacingPair&) const = default;
};

// The pair that shows page (1..count).
FacingPair FacingPairOf(int page, int count, bool firstRight);
// The first page of the next and of the previous pair, 0 when there is none.
int FacingNext(int page, int count);
int FacingPrior(int page);
