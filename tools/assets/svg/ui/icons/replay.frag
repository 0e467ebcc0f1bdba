    <path d="M17,-4 A18,18 0 1 1 6,-16" fill="none" stroke-width="7" stroke-linecap="round"/>
    <path d="M0,-27 L16,-17 L2,-5 Z" stroke-width="3" stroke-linejoin="round"/>
